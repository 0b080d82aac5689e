// HTTP类 over WinInet. The request runs on a worker thread of its own so
// that the caller can give up at the deadline: the worker owns everything a
// pending WinInet call may still touch (the job, its buffers, a reference to
// the loaded library). The caller, on giving up, closes the handles, which
// cancels a pending call on most systems (where it does not, the worker ends
// by itself once the call returns), and leaves.
#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>

#include "base/scoped_win.h"
#include "base/wide_win.h"
#include "web/cookies.h"
#include "web/http_client.h"
#include "web/page_text.h"
#include "web/request_headers.h"
#include "web/url_parts.h"

namespace vxmr::web {
namespace {

using Clock = std::chrono::steady_clock;

// The answer never comes from the cache. Cookies are left to our own step
// after the request (one place decides what a response stores, and for
// which address); WinInet would otherwise store them too, even from a
// header block we could not read.
constexpr DWORD kRequestFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_COOKIES;

// Closing the handles unblocks a pending call on most systems; the worker
// gets this long to notice before it is left to finish on its own.
constexpr std::chrono::milliseconds kAbortGrace{1000};

// The WinInet functions, resolved by name from one load of the library,
// which stays loaded while anyone -- caller or worker -- holds this.
class WinInet {
 public:
  static std::shared_ptr<const WinInet> load(const std::string& library) {
    HMODULE module = LoadLibraryW(vxmr::widen(library).c_str());
    if (!module) return nullptr;
    std::shared_ptr<WinInet> api(new WinInet(module));
    if (!api->resolve()) return nullptr;
    return api;
  }
  WinInet(const WinInet&) = delete;
  WinInet& operator=(const WinInet&) = delete;
  ~WinInet() { FreeLibrary(module_); }

  decltype(&::InternetOpenA) open = nullptr;
  decltype(&::InternetConnectA) connect = nullptr;
  decltype(&::HttpOpenRequestA) open_request = nullptr;
  decltype(&::HttpSendRequestA) send = nullptr;
  decltype(&::InternetReadFile) read = nullptr;
  decltype(&::HttpQueryInfoA) query_info = nullptr;
  decltype(&::InternetCloseHandle) close = nullptr;
  decltype(&::InternetSetCookieA) set_cookie = nullptr;

 private:
  explicit WinInet(HMODULE module) : module_(module) {}

  template <typename F>
  bool get(F& f, const char* name) {
    f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
    return f != nullptr;
  }
  bool resolve() {
    return get(open, "InternetOpenA") && get(connect, "InternetConnectA") &&
           get(open_request, "HttpOpenRequestA") && get(send, "HttpSendRequestA") &&
           get(read, "InternetReadFile") && get(query_info, "HttpQueryInfoA") &&
           get(close, "InternetCloseHandle") && get(set_cookie, "InternetSetCookieA");
  }

  HMODULE module_;
};

// Indices into Job::handles, in the order they are opened; closed backwards.
enum HandleIndex { kInternet, kConnection, kRequest, kHandleCount };

// One request: its inputs, copied; its results; and the handles that both
// threads may close, guarded by the mutex. Each handle is closed exactly
// once: by the worker when the request runs its course, by the caller when
// it gives up (after which the worker touches no handle again).
struct Job {
  std::shared_ptr<const WinInet> api;
  UrlParts parts;
  std::string verb;
  std::string proxy;
  std::string headers;
  std::string body;

  bool opened = false;  // all three handles were opened
  std::string result;
  std::string raw_headers;

  std::mutex mutex;
  bool abandoned = false;
  HINTERNET handles[kHandleCount] = {};

  // Stores a handle the worker just opened so that the caller can close it.
  // False when there is nothing to go on with: the handle is null (then the
  // ones before it are closed), or the caller has given up meanwhile (then
  // the handle is closed here).
  bool keep(HandleIndex i, HINTERNET h) {
    std::lock_guard lock(mutex);
    if (abandoned) {
      if (h) api->close(h);
      return false;
    }
    if (!h) {
      close_handles();
      return false;
    }
    handles[i] = h;
    return true;
  }
  bool is_abandoned() {
    std::lock_guard lock(mutex);
    return abandoned;
  }
  // The request, connection and Internet handles, in that order.
  void close_handles() {
    for (int i = kHandleCount - 1; i >= 0; --i) {
      if (handles[i]) api->close(handles[i]);
      handles[i] = nullptr;
    }
  }
  // From the caller: no result is wanted any more.
  void abandon() {
    std::lock_guard lock(mutex);
    abandoned = true;
    close_handles();
  }
};

bool is_blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

void run(Job& job) {
  const WinInet& api = *job.api;

  const bool direct = is_blank(job.proxy);
  const std::string proxy_text = "http=" + job.proxy;
  const HINTERNET internet = api.open(std::string(kUserAgent).c_str(),
                                      direct ? INTERNET_OPEN_TYPE_DIRECT : INTERNET_OPEN_TYPE_PROXY,
                                      direct ? nullptr : proxy_text.c_str(), nullptr, 0);
  if (!job.keep(kInternet, internet)) return;
  // Port 0 is WinInet's default for plain HTTP; a secure address without a
  // port of its own goes to the HTTPS port.
  const INTERNET_PORT port = job.parts.port == 0 && job.parts.secure ? INTERNET_DEFAULT_HTTPS_PORT : job.parts.port;
  const HINTERNET connection = api.connect(internet, job.parts.host.c_str(), port, nullptr, nullptr,
                                           INTERNET_SERVICE_HTTP, 0, 0);
  if (!job.keep(kConnection, connection)) return;
  const HINTERNET request = api.open_request(connection, job.verb.c_str(), job.parts.object.c_str(),
                                             std::string(kHttpVersion).c_str(), nullptr, nullptr,
                                             kRequestFlags | (job.parts.secure ? INTERNET_FLAG_SECURE : 0), 0);
  if (!job.keep(kRequest, request)) return;
  job.opened = true;

  // Once the caller has closed the handles, none of them is used again:
  // closed handle values are soon given to new handles. (A new request can
  // start only after the caller returned, which is after this worker ended
  // or kAbortGrace passed; the short step between a check and the call it
  // guards is no real gap.)
  if (job.is_abandoned()) return;
  // A failed send is not an error of its own: it shows as an empty body.
  api.send(request, job.headers.c_str(), DWORD(job.headers.size()), job.body.empty() ? nullptr : job.body.data(),
           DWORD(job.body.size()));

  char piece[kReadPieceSize];
  while (job.result.size() < kMaxBodySize && !job.is_abandoned()) {
    const DWORD want = DWORD(std::min(sizeof piece, kMaxBodySize - job.result.size()));
    DWORD got = 0;
    if (!api.read(request, piece, want, &got) || got == 0) break;
    job.result.append(piece, std::min<size_t>(got, want));
  }

  if (job.is_abandoned()) return;
  char raw[kRawHeaderBufferSize] = {};
  DWORD raw_size = sizeof raw;
  if (api.query_info(request, HTTP_QUERY_RAW_HEADERS_CRLF, raw, &raw_size, nullptr)) {
    job.raw_headers.assign(raw, std::min<size_t>(raw_size, sizeof raw));
  }

  {
    std::lock_guard lock(job.mutex);
    if (job.abandoned) return;
    job.close_handles();
  }

  const std::string cookie_url = (job.parts.secure ? "https://" : "http://") + job.parts.host;
  for (const CookieLine& c : cookies_in_raw_headers(job.raw_headers)) {
    api.set_cookie(cookie_url.c_str(), c.name.c_str(), c.value.c_str());
  }
}

DWORD WINAPI worker(void* param) {
  // The worker's own share of the job: it may outlive the caller's.
  std::unique_ptr<std::shared_ptr<Job>> job(static_cast<std::shared_ptr<Job>*>(param));
  run(**job);
  return 0;
}

// Processes this thread's pending messages. False when one was WM_QUIT,
// whose exit code is then kept for posting again.
bool pump_messages(std::optional<WPARAM>& quit) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      quit = msg.wParam;
      return false;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return true;
}

// Waits for the thread to end by until, processing this thread's window
// messages meanwhile. True when it ended. A WM_QUIT ends the wait at once;
// once one was seen, messages are left alone and the wait is a plain one.
bool wait_for(HANDLE thread, Clock::time_point until, std::optional<WPARAM>& quit) {
  for (;;) {
    if (!quit && !pump_messages(quit)) return false;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
    const DWORD ms = left.count() > 0 ? DWORD(left.count()) : 0;
    const DWORD r = quit ? WaitForSingleObject(thread, ms)
                         : MsgWaitForMultipleObjectsEx(1, &thread, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (r == WAIT_OBJECT_0) return true;
    // Time-out, or messages keep coming past the deadline.
    if (r != WAIT_OBJECT_0 + 1 || ms == 0) return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
  }
}

}  // namespace

std::string HTTP类::send_request(std::string_view url, std::string_view method, std::string_view proxy,
                                 std::string& headers, std::string_view body, std::string* response_headers) {
  const auto until = Clock::now() + options_.deadline;
  const bool post = method == "POST";
  if (!(method.empty() || method == "GET" || post)) return failed_body();
  std::optional<UrlParts> parts = split_url(url);
  if (!parts) return failed_body();

  complete_request_headers(headers, url);
  if (post && !body.empty()) headers += body_headers(headers, body.size());

  auto job = std::make_shared<Job>();
  job->api = WinInet::load(options_.library);
  if (!job->api) return failed_body();
  job->parts = *std::move(parts);
  job->verb = post ? "POST" : "GET";
  job->proxy = std::string(proxy);
  job->headers = headers;
  if (post) job->body = std::string(body);

  auto* share = new std::shared_ptr<Job>(job);
  const win::ScopedHandle thread(CreateThread(nullptr, 0, worker, share, 0, nullptr));
  if (!thread.valid()) {
    delete share;
    return failed_body();
  }

  std::optional<WPARAM> quit;
  const bool finished = wait_for(thread.get(), until, quit);
  if (!finished) {
    job->abandon();
    wait_for(thread.get(), Clock::now() + kAbortGrace, quit);
  }
  if (quit) PostQuitMessage(int(*quit));
  if (!finished || !job->opened) return failed_body();

  // The worker has ended: what it wrote is ours to take.
  if (response_headers) *response_headers = job->raw_headers;
  return std::move(job->result);
}

std::string HTTP类::get_page_text(std::string_view url) {
  std::string headers;
  return page_text(send_request(url, "", "", headers, ""));
}

}  // namespace vxmr::web
