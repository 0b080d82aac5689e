// A small HTTP server on 127.0.0.1, on a port of its own, inside the test
// process: it records every request and answers with whatever bytes the
// test scripted, including no answer at all.
#pragma once

#include <winsock2.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vxmr::wintest {

struct HttpRequest {
  std::string request_line;  // "GET /x HTTP/1.1"
  std::string headers;       // the header lines, each ended by "\r\n"
  std::string body;
  // The values of every header line of that name (letter case ignored).
  std::vector<std::string> header(std::string_view name) const;
};

struct HttpReply {
  std::string bytes;  // sent as they are, then the connection is closed
  bool hold = false;  // read the request, then neither answer nor close
};

// A complete response: status 200, the extra header lines, Content-Length
// (unless the extra lines carry a Transfer-Encoding) and the body.
std::string http_response(std::string_view extra_headers, std::string_view body);
// The same body sent in chunks of chunk_size bytes.
std::string chunked_response(std::string_view extra_headers, std::string_view body, size_t chunk_size);

class LocalServer {
 public:
  using Handler = std::function<HttpReply(const HttpRequest&)>;

  explicit LocalServer(Handler handler);
  ~LocalServer();  // stop()
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  bool listening() const { return listener_ != INVALID_SOCKET; }
  std::uint16_t port() const { return port_; }
  std::string url(std::string_view path) const;
  std::vector<HttpRequest> requests() const;
  // Ends the listener and every connection, held ones included.
  void stop();

 private:
  void serve();
  void answer(SOCKET s);

  Handler handler_;
  SOCKET listener_ = INVALID_SOCKET;
  std::uint16_t port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<HttpRequest> requests_;
  std::vector<SOCKET> held_;
};

// A port on 127.0.0.1 on which nothing listens (it was free a moment ago).
std::uint16_t closed_port();

}  // namespace vxmr::wintest
