// HTTP类: the program's web client. Each request loads WinInet by name,
// opens its own Internet, connection and request handles and closes them
// again; nothing is kept between calls.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace vxmr::web {

// A request that could not be made yields this many zero bytes as its body
// (not an empty body), which get_page_text reads as "".
inline constexpr size_t kFailedBodySize = 255;
inline std::string failed_body() { return std::string(kFailedBodySize, '\0'); }

// The body is read in pieces of at most this size.
inline constexpr size_t kReadPieceSize = 512;
// The raw response headers are fetched into a buffer of this many
// characters; a longer header block is not fetched at all, so its cookies
// are not stored.
inline constexpr size_t kRawHeaderBufferSize = 1024;
// A body is cut here. What this client fetches is a one-line configuration
// file; anything near this size is a wrong or hostile answer, and reading on
// would only exhaust memory.
inline constexpr size_t kMaxBodySize = size_t(4) << 20;

// The whole of one request, from loading WinInet to the last byte read. A
// healthy server answers the configuration file in well under a second; the
// margin covers a slow line and name resolution. It is our own because
// WinInet's connect time-out is not honoured everywhere: a connection
// attempt that the server silently drops can block for over two minutes,
// and start-up waits on this request.
inline constexpr std::chrono::milliseconds kDefaultDeadline{15'000};

struct HttpOptions {
  std::chrono::milliseconds deadline = kDefaultDeadline;
  // The library the WinInet functions are taken from, by name, at each call.
  std::string library = "wininet.dll";
};

class HTTP类 {
 public:
  HTTP类() = default;
  explicit HTTP类(HttpOptions options) : options_(std::move(options)) {}

  // The response body of url; failed_body() when the address cannot be
  // split, the method is neither empty, "GET" nor "POST", a handle cannot be
  // opened, or the deadline passes. A failed send or read gives a shorter or
  // empty body instead.
  //   method   "" or "GET", or "POST" (body sent as a form when not empty)
  //   proxy    "" or blanks for a direct connection, else the HTTP proxy
  //   headers  extra request lines, each ended by "\r\n"; the default lines
  //            it lacks are appended to it in place
  //   response_headers  when given, receives the raw response headers ("",
  //            when they do not fit kRawHeaderBufferSize)
  // The calling thread's window messages keep being processed until it
  // returns; a WM_QUIT ends the request as failed and is posted again.
  // Every cookie the response sets is stored for "http://" + host.
  std::string send_request(std::string_view url, std::string_view method, std::string_view proxy,
                           std::string& headers, std::string_view body, std::string* response_headers = nullptr);

  // A GET of url with the default headers only; the body as text (see
  // page_text): "" when the request failed or the body is empty.
  std::string get_page_text(std::string_view url);

  const HttpOptions& options() const { return options_; }

 private:
  HttpOptions options_;
};

}  // namespace vxmr::web
