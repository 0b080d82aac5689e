#include "tests/win/web/local_server_win.h"

#include <ws2tcpip.h>

#include <algorithm>

namespace vxmr::wintest {
namespace {

// A request that does not arrive within this time is dropped, so that a
// client gone wrong cannot hang the server thread.
constexpr DWORD kReceiveTimeoutMs = 10'000;
// How long an answered client may take to close its end.
constexpr DWORD kDrainTimeoutMs = 2'000;

// WSAStartup runs once per process, on the first call, through the function-local static; later
// calls return that first result, so a failed start is never retried.
bool ensure_winsock() {
  static const bool ok = [] {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return ok;
}

// Lowers ASCII letters only; every other byte, UTF-8 ones included, is compared exactly.
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return lower(x) == lower(y);
         });
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Port 0 lets the system choose a free port, and getsockname reads the bound one back into port.
// On any failure the socket is closed, INVALID_SOCKET is returned and port is left as it was.
SOCKET loopback_listener(std::uint16_t& port) {
  if (!ensure_winsock()) return INVALID_SOCKET;
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return s;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  int len = sizeof addr;
  if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(s, 8) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    closesocket(s);
    return INVALID_SOCKET;
  }
  port = ntohs(addr.sin_port);
  return s;
}

// Sends in pieces of at most 64 KiB so the length fits send's int; a failed or zero send ends the
// loop quietly with the rest unsent.
void send_all(SOCKET s, std::string_view bytes) {
  while (!bytes.empty()) {
    const int n = send(s, bytes.data(), int(std::min<size_t>(bytes.size(), 1 << 16)), 0);
    if (n <= 0) return;
    bytes.remove_prefix(size_t(n));
  }
}

}  // namespace

// Walks headers line by line, and a last line without "\r\n" is still read; lines without a colon
// are skipped. For "Accept: a\r\naccept:  b\r\n" and the name "ACCEPT", the result is {"a", "b"}.
std::vector<std::string> HttpRequest::header(std::string_view name) const {
  std::vector<std::string> values;
  std::string_view rest = headers;
  while (!rest.empty()) {
    const size_t end = rest.find("\r\n");
    std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos && same_name(line.substr(0, colon), name)) {
      values.emplace_back(trim(line.substr(colon + 1)));
    }
  }
  return values;
}

std::string http_response(std::string_view extra_headers, std::string_view body) {
  std::string r = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
  r += extra_headers;
  // A caller that writes its own Transfer-Encoding line gets no Content-Length, so the two never
  // go out together; the search is a case-sensitive substring match.
  if (extra_headers.find("Transfer-Encoding") == std::string_view::npos) {
    r += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  }
  r += "\r\n";
  r += body;
  return r;
}

std::string chunked_response(std::string_view extra_headers, std::string_view body, size_t chunk_size) {
  char size_text[32];
  std::string chunks;
  // Each chunk is its size in lower-case hex, CRLF, the bytes and CRLF. A 10-byte body with
  // chunk_size 4 gives chunks of 4, 4 and 2, then the zero-size end; an empty body gives the end
  // alone.
  for (size_t at = 0; at < body.size(); at += chunk_size) {
    const std::string_view piece = body.substr(at, chunk_size);
    snprintf(size_text, sizeof size_text, "%zx\r\n", piece.size());
    chunks.append(size_text).append(piece).append("\r\n");
  }
  chunks += "0\r\n\r\n";
  std::string r = "HTTP/1.1 200 OK\r\nConnection: close\r\nTransfer-Encoding: chunked\r\n";
  r += extra_headers;
  r += "\r\n";
  return r + chunks;
}

LocalServer::LocalServer(Handler handler) : handler_(std::move(handler)) {
  listener_ = loopback_listener(port_);
  // No thread starts when binding failed; listening() then reports false and stop() has nothing to
  // join.
  if (listening()) thread_ = std::thread([this] { serve(); });
}

LocalServer::~LocalServer() { stop(); }

std::string LocalServer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<HttpRequest> LocalServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

// The listener is taken out under the lock so that a second stop(), such as the destructor's,
// finds nothing left. Closing it makes the blocked accept fail, which lets the join finish. Held
// sockets are closed only after the join, because answer() on the server thread may still be
// adding to held_.
void LocalServer::stop() {
  SOCKET listener;
  {
    std::lock_guard lock(mutex_);
    listener = listener_;
    listener_ = INVALID_SOCKET;
  }
  if (listener != INVALID_SOCKET) closesocket(listener);
  if (thread_.joinable()) thread_.join();
  std::vector<SOCKET> held;
  {
    std::lock_guard lock(mutex_);
    held.swap(held_);
  }
  for (SOCKET s : held) {
    shutdown(s, SD_BOTH);
    closesocket(s);
  }
}

// Connections are answered one after another on this thread, so a stalled client delays the next
// accept until its receive timeout.
void LocalServer::serve() {
  SOCKET listener;
  {
    std::lock_guard lock(mutex_);
    listener = listener_;
  }
  for (;;) {
    SOCKET s = accept(listener, nullptr, nullptr);
    if (s == INVALID_SOCKET) return;  // stop() closed the listener
    answer(s);
  }
}

void LocalServer::answer(SOCKET s) {
  // The timeout bounds every recv below; a client that stalls makes recv fail, and the socket is
  // closed with no request recorded.
  DWORD timeout = kReceiveTimeoutMs;
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
  std::string in;
  char buf[4096];
  size_t head_end;
  while ((head_end = in.find("\r\n\r\n")) == std::string::npos) {
    const int n = recv(s, buf, sizeof buf, 0);
    if (n <= 0) {
      closesocket(s);
      return;
    }
    in.append(buf, size_t(n));
  }
  HttpRequest req;
  const size_t line_end = in.find("\r\n");
  req.request_line = in.substr(0, line_end);
  // head_end points at the "\r\n" that ends the last header line, so the +2 keeps that line's CRLF
  // and drops the blank line. Any bytes that came after the blank line start the body.
  req.headers = in.substr(line_end + 2, head_end + 2 - (line_end + 2));
  req.body = in.substr(head_end + 4);
  const auto length = req.header("Content-Length");
  // Without Content-Length the body is only what arrived with the head; a short read stops at the
  // timeout or close and leaves the body shorter.
  const size_t want = length.empty() ? 0 : size_t(std::stoul(length.front()));
  while (req.body.size() < want) {
    const int n = recv(s, buf, sizeof buf, 0);
    if (n <= 0) break;
    req.body.append(buf, size_t(n));
  }

  // The handler runs outside the lock on the server thread, and the request is recorded only after
  // it returns.
  const HttpReply reply = handler_(req);
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(req);
    if (reply.hold) {
      // The socket now belongs to held_, and only stop() closes it.
      held_.push_back(s);
      return;
    }
  }
  send_all(s, reply.bytes);
  shutdown(s, SD_SEND);
  // Let the client read to the end before the socket goes (a close with
  // unread input would reset the connection under its feet).
  timeout = kDrainTimeoutMs;
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
  while (recv(s, buf, sizeof buf, 0) > 0) {
  }
  closesocket(s);
}

// Binds a free loopback port and closes it at once, so a connection there is refused unless
// something else takes the port meanwhile; returns 0 when binding failed.
std::uint16_t closed_port() {
  std::uint16_t port = 0;
  SOCKET s = loopback_listener(port);
  if (s != INVALID_SOCKET) closesocket(s);
  return port;
}

}  // namespace vxmr::wintest
