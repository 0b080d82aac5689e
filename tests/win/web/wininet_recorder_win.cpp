// wininet_recorder.dll: a stand-in for wininet.dll that passes every call on
// to the real one and writes down what was asked, with the handles named in
// the order they were opened (I1, C1, R1, ...). A test can also make one
// function fail, to reach the paths a real network does not.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

using HINTERNET = void*;
using OpenA = HINTERNET(WINAPI*)(const char*, DWORD, const char*, const char*, DWORD);
using ConnectA = HINTERNET(WINAPI*)(HINTERNET, const char*, WORD, const char*, const char*, DWORD, DWORD, DWORD_PTR);
using OpenRequestA = HINTERNET(WINAPI*)(HINTERNET, const char*, const char*, const char*, const char*, const char**,
                                        DWORD, DWORD_PTR);
using SendRequestA = BOOL(WINAPI*)(HINTERNET, const char*, DWORD, void*, DWORD);
using ReadFileFn = BOOL(WINAPI*)(HINTERNET, void*, DWORD, DWORD*);
using QueryInfoA = BOOL(WINAPI*)(HINTERNET, DWORD, void*, DWORD*, DWORD*);
using CloseFn = BOOL(WINAPI*)(HINTERNET);
using SetCookieA = BOOL(WINAPI*)(const char*, const char*, const char*);

// What an injected failure reports (ERROR_INTERNET_INTERNAL_ERROR).
constexpr DWORD kInjectedError = 12004;

// g_mutex guards the log, the handle names, the per-kind counters and the name of the failing
// function; g_busy is changed only with interlocked calls.
std::mutex g_mutex;
std::string g_log;
// Maps each handle this DLL passed back to a name such as "R2". Entries are removed only by
// recorder_reset, so a handle value the real library reuses after a close is renamed by the next
// open that returns it.
std::map<HINTERNET, std::string> g_names;
// Per kind letter, the number of handles named since the last reset.
std::map<char, int> g_opened;
// The exported function that should fail; the empty string matches none of them.
std::string g_fail;
LONG g_busy = 0;

// The module handle is a static of each instantiation, so LoadLibraryW runs once per
// function-pointer type used, while GetProcAddress runs on every call.
template <typename F>
F real(const char* name) {
  static const HMODULE module = LoadLibraryW(L"wininet.dll");
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// A null string is logged as "-", so a value always follows each "=".
std::string text(const char* s) { return s ? std::string(s) : std::string("-"); }

void note(const std::string& line) {
  std::lock_guard lock(g_mutex);
  g_log += line;
  g_log += '\n';
}

std::string name_of(HINTERNET h) {
  std::lock_guard lock(g_mutex);
  auto it = g_names.find(h);
  return it == g_names.end() ? std::string("?") : it->second;
}

// Names a new handle by its kind and the next count for that kind, so the first two requests
// become R1 and R2. A null handle from a failed open is logged as "null" and takes no number.
std::string named(char kind, HINTERNET h) {
  if (!h) return "null";
  std::lock_guard lock(g_mutex);
  return g_names[h] = kind + std::to_string(++g_opened[kind]);
}

// The last error is set only when failing, so a caller that sees the null or FALSE result and
// calls GetLastError gets kInjectedError.
bool failing(const char* function) {
  std::lock_guard lock(g_mutex);
  if (g_fail != function) return false;
  SetLastError(kInjectedError);
  return true;
}

// Counts the calls in progress, so that a test can wait until none is.
struct Busy {
  // Each export builds one of these first, so g_busy counts the calls from entry to return, the
  // real call and the logging included.
  Busy() { InterlockedIncrement(&g_busy); }
  ~Busy() { InterlockedDecrement(&g_busy); }
};

}  // namespace

extern "C" {

__declspec(dllexport) HINTERNET WINAPI InternetOpenA(const char* agent, DWORD access, const char* proxy,
                                                     const char* bypass, DWORD flags) {
  Busy busy;
  // For the injected function the real library is never called; the null handle is returned and
  // logged.
  HINTERNET h = failing("InternetOpenA") ? nullptr : real<OpenA>("InternetOpenA")(agent, access, proxy, bypass, flags);
  note("InternetOpenA agent=" + text(agent) + " access=" + std::to_string(access) + " proxy=" + text(proxy) +
       " flags=" + std::to_string(flags) + " -> " + named('I', h));
  return h;
}

__declspec(dllexport) HINTERNET WINAPI InternetConnectA(HINTERNET parent, const char* host, WORD port,
                                                        const char* user, const char* password, DWORD service,
                                                        DWORD flags, DWORD_PTR context) {
  Busy busy;
  HINTERNET h = failing("InternetConnectA") ? nullptr
                                            : real<ConnectA>("InternetConnectA")(parent, host, port, user, password,
                                                                                 service, flags, context);
  // The parent is logged by the name it got when opened, or as "?" for a handle not opened through
  // this DLL.
  note("InternetConnectA " + name_of(parent) + " host=" + text(host) + " port=" + std::to_string(port) +
       " service=" + std::to_string(service) + " -> " + named('C', h));
  return h;
}

__declspec(dllexport) HINTERNET WINAPI HttpOpenRequestA(HINTERNET parent, const char* verb, const char* object,
                                                        const char* version, const char* referrer,
                                                        const char** accept, DWORD flags, DWORD_PTR context) {
  Busy busy;
  HINTERNET h = failing("HttpOpenRequestA") ? nullptr
                                            : real<OpenRequestA>("HttpOpenRequestA")(parent, verb, object, version,
                                                                                     referrer, accept, flags, context);
  char flag_text[16];
  // Flags are written as eight hex digits, because request flags are bit sets.
  snprintf(flag_text, sizeof flag_text, "0x%08lx", static_cast<unsigned long>(flags));
  note("HttpOpenRequestA " + name_of(parent) + " verb=" + text(verb) + " object=" + text(object) +
       " version=" + text(version) + " flags=" + flag_text + " -> " + named('R', h));
  return h;
}

__declspec(dllexport) BOOL WINAPI HttpSendRequestA(HINTERNET request, const char* headers, DWORD headers_length,
                                                   void* optional, DWORD optional_length) {
  Busy busy;
  // Logged before the call, so a send that blocks or fails still shows up; only the lengths are
  // recorded, not the header text or the body.
  note("HttpSendRequestA " + name_of(request) + " headers=" + std::to_string(headers_length) +
       " optional=" + std::to_string(optional_length));
  return real<SendRequestA>("HttpSendRequestA")(request, headers, headers_length, optional, optional_length);
}

__declspec(dllexport) BOOL WINAPI InternetReadFile(HINTERNET file, void* buffer, DWORD want, DWORD* got) {
  Busy busy;
  // got is logged as 0 when the read failed or no count pointer was given.
  const BOOL ok = real<ReadFileFn>("InternetReadFile")(file, buffer, want, got);
  note("InternetReadFile " + name_of(file) + " want=" + std::to_string(want) +
       " got=" + std::to_string(ok && got ? *got : 0));
  return ok;
}

__declspec(dllexport) BOOL WINAPI HttpQueryInfoA(HINTERNET request, DWORD level, void* buffer, DWORD* size,
                                                 DWORD* index) {
  Busy busy;
  // The size is read before the call because the real function may write the needed or written
  // size back into it.
  const std::string size_text = size ? std::to_string(*size) : "-";
  const BOOL ok = real<QueryInfoA>("HttpQueryInfoA")(request, level, buffer, size, index);
  note("HttpQueryInfoA " + name_of(request) + " level=" + std::to_string(level) + " size=" + size_text +
       (ok ? " -> ok" : " -> failed"));
  return ok;
}

__declspec(dllexport) BOOL WINAPI InternetCloseHandle(HINTERNET h) {
  Busy busy;
  // Logged before the real close; the name stays in g_names until the next reset.
  note("InternetCloseHandle " + name_of(h));
  return real<CloseFn>("InternetCloseHandle")(h);
}

__declspec(dllexport) BOOL WINAPI InternetSetCookieA(const char* url, const char* name, const char* data) {
  Busy busy;
  note("InternetSetCookieA url=" + text(url) + " name=" + text(name) + " value=" + text(data));
  return real<SetCookieA>("InternetSetCookieA")(url, name, data);
}

// The log so far, one call a line; returns its full size.
__declspec(dllexport) size_t recorder_log(char* out, size_t capacity) {
  // Copies at most capacity - 1 bytes and always ends them with '\0', but returns the whole size.
  // A caller can therefore ask with capacity 0, then allocate size + 1. A 100-byte log with
  // capacity 50 copies 49 bytes and returns 100.
  std::lock_guard lock(g_mutex);
  if (out && capacity) {
    const size_t n = std::min(capacity - 1, g_log.size());
    memcpy(out, g_log.data(), n);
    out[n] = '\0';
  }
  return g_log.size();
}

// A fresh log; fail_function ("" for none) fails from now on.
__declspec(dllexport) void recorder_reset(const char* fail_function) {
  // Clearing the names and counters starts numbering again at I1, C1 and R1; handles still open
  // keep working but are logged as "?" from now on.
  std::lock_guard lock(g_mutex);
  g_log.clear();
  g_names.clear();
  g_opened.clear();
  g_fail = fail_function ? fail_function : "";
}

// Exchanging 0 for 0 leaves g_busy unchanged and reads it atomically.
__declspec(dllexport) LONG recorder_busy() { return InterlockedCompareExchange(&g_busy, 0, 0); }

}  // extern "C"
