// HTTP类 against a real HTTP server on 127.0.0.1 that each test starts in
// this process, through the system's WinInet. Where the order of WinInet
// calls matters (handles, read sizes, the library's lifetime), the client
// loads wininet_recorder.dll instead, which passes every call on to
// WinInet and writes it down.
#include <windows.h>
#include <wininet.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "tests/support/wait_until.h"
#include "tests/win/support/win_test_support.h"
#include "tests/win/web/local_server_win.h"
#include "web/http_client.h"
#include "web/request_headers.h"

namespace vxmr::web {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using Clock = std::chrono::steady_clock;
using wintest::HttpReply;
using wintest::HttpRequest;
using wintest::LocalServer;

constexpr char kRecorderDll[] = "wininet_recorder.dll";

// Bytes of every value, zero included, in an order that shows a piece lost,
// doubled or swapped.
std::string pattern(size_t n) {
  std::string s(n, '\0');
  // Since 7 is odd, i*7 takes all 256 byte values in any 256 bytes, and i/251 adds one every 251
  // bytes, so byte i+256 always differs from byte i: i=250 gives 214, i=251 gives 222 rather than
  // 221.
  for (size_t i = 0; i < n; ++i) s[i] = char((i * 7 + i / 251) & 0xff);
  return s;
}

// Printable ASCII is kept and every other byte becomes \xNN, so zero bytes and UTF-8 sequences are
// visible in traces and failures.
std::string text_of(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7f) {
      out.push_back(char(c));
    } else {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

// The cookies WinInet holds for url, "name=value; ..." ("" when none).
std::string stored_cookies(const char* url) {
  char buf[4096] = {};
  DWORD size = sizeof buf;
  // A null cookie name asks for every cookie of the URL; a failed lookup, including one with no
  // cookies, gives "".
  if (!InternetGetCookieA(url, nullptr, buf, &size)) return "";
  return buf;
}

// Waits the duration with this thread's messages processed.
void settle(std::chrono::milliseconds d) {
  // The condition never holds, so this always runs the whole duration.
  wintest::wait_until([] { return false; }, d);
}

// wininet_recorder.dll, loaded by the test for as long as it reads the log.
class Recorder {
 public:
  // Holding this reference keeps the DLL, and with it its log, loaded while clients load and free
  // it per call; if loading fails every function pointer stays null and loaded() is false, which
  // each test asserts before use. reset clears the log and names the call to make fail ("" for
  // none).
  explicit Recorder(const char* fail = "") : module_(LoadLibraryA(kRecorderDll)) {
    if (!module_) return;
    get(log_, "recorder_log");
    get(busy_, "recorder_busy");
    void (*reset)(const char*) = nullptr;
    get(reset, "recorder_reset");
    reset(fail);
  }
  ~Recorder() {
    if (module_) FreeLibrary(module_);
  }
  bool loaded() const { return module_ != nullptr; }

  template <typename F>
  void get(F& f, const char* name) {
    // GetProcAddress gives a FARPROC; the cast through void* turns it into the exact
    // function-pointer type of f.
    f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
  }

  std::vector<std::string> lines() const {
    // The first call, with no buffer, gives the log's length; the second copies it and returns the
    // count copied. The split loop takes each line up to its '\n' and needs the text to end with
    // one.
    std::string all(log_(nullptr, 0) + 1, '\0');
    all.resize(log_(all.data(), all.size()));
    std::vector<std::string> out;
    for (size_t at = 0; at < all.size();) {
      const size_t end = all.find('\n', at);
      out.push_back(all.substr(at, end - at));
      at = end + 1;
    }
    return out;
  }
  // The lines that begin with prefix.
  std::vector<std::string> calls(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const auto& l : lines()) {
      // rfind at position 0 is a starts-with test.
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    }
    return out;
  }
  // The handles closed, in order.
  std::vector<std::string> closed() const {
    std::vector<std::string> out;
    // The handle name is what follows the first space, e.g. "InternetCloseHandle R1" gives "R1".
    for (const auto& l : calls("InternetCloseHandle ")) out.push_back(l.substr(l.find(' ') + 1));
    return out;
  }
  bool wait_idle(std::chrono::milliseconds d) const {
    // Polls until the recorder's busy count reads zero.
    return wintest::wait_until([&] { return busy_() == 0; }, d);
  }

 private:
  HMODULE module_;
  size_t (*log_)(char*, size_t) = nullptr;
  LONG (*busy_)() = nullptr;
};

using Handles = std::vector<std::string>;

HTTP类 recorded_client(std::chrono::milliseconds deadline = kDefaultDeadline) {
  // The client loads the recorder DLL in place of WinInet.
  return HTTP类(HttpOptions{deadline, kRecorderDll});
}

// ---------------------------------------------------------------- bodies

TEST(HttpBody, ArrivesWholeWhateverItsSizeAndFraming) {
  // Sizes straddle 512, the most each read asks for (see the recorded calls), and include 0; the
  // until-close reply has no length and ends only when the server closes the connection.
  enum Framing { kLength, kChunked, kUntilClose };
  struct Case {
    size_t size;
    Framing framing;
  } cases[] = {
      {0, kLength},    {1, kLength},       {511, kLength},     {512, kLength},    {513, kLength},
      {3597, kLength}, {100'000, kLength}, {0, kChunked},      {3597, kChunked},  {100'000, kChunked},
      {0, kUntilClose}, {1, kUntilClose},  {3597, kUntilClose}, {100'000, kUntilClose},
  };
  LocalServer server([&](const HttpRequest& r) {
    // The case index comes from the path: for "GET /b/12 HTTP/1.1", stoul reads 12 and stops at
    // the space.
    const Case& c = cases[std::stoul(r.request_line.substr(r.request_line.find("/b/") + 3))];
    const std::string body = pattern(c.size);
    switch (c.framing) {
      case kLength: return HttpReply{wintest::http_response("", body)};
      case kChunked: return HttpReply{wintest::chunked_response("", body, 300)};
      default: return HttpReply{"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body};
    }
  });
  ASSERT_TRUE(server.listening());
  HTTP类 client;
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE("size " + std::to_string(cases[i].size) + ", framing " + std::to_string(cases[i].framing));
    std::string headers;
    const std::string got = client.send_request(server.url("/b/" + std::to_string(i)), "", "", headers, "");
    EXPECT_EQ(got.size(), cases[i].size);
    // EXPECT_TRUE on == reports only the message on failure, not both bodies, which may be 100 000
    // bytes.
    EXPECT_TRUE(got == pattern(cases[i].size)) << "the bytes differ";
  }
}

// With reads of 512 bytes, the zero byte at offset 1100 falls in bytes 1024 to 1535; the page text
// keeps only what precedes the first zero, converted from code page 936 to UTF-8.
TEST(HttpBody, PageTextEndsAtTheFirstZeroByteAndReadsCodePage936) {
  struct Case {
    std::string body;
    std::string want;
  } cases[] = {
      {"", ""},
      // An address with its line break comes out exactly.
      {"http://ad.vendor.test/p?a=1&b=2\r\n", "http://ad.vendor.test/p?a=1&b=2\r\n"},
      {"abc\0def"s, "abc"},
      {"\0abc"s, ""},
      // "日常" in code page 936, handed on as UTF-8.
      {"\xc8\xd5\xb3\xa3 ok", "\xe6\x97\xa5\xe5\xb8\xb8 ok"},
      // A body beyond one read, cut at a zero byte in its third piece.
      {std::string(1100, 'x') + '\0' + std::string(600, 'y'), std::string(1100, 'x')},
  };
  LocalServer server([&](const HttpRequest& r) {
    const size_t i = std::stoul(r.request_line.substr(r.request_line.find("/t/") + 3));
    return HttpReply{wintest::http_response("Content-Type: text/plain\r\n", cases[i].body)};
  });
  ASSERT_TRUE(server.listening());
  HTTP类 client;
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(text_of(cases[i].body.substr(0, 40)));
    // Both sides go through text_of so a mismatch shows escaped bytes.
    EXPECT_EQ(text_of(client.get_page_text(server.url("/t/" + std::to_string(i)))), text_of(cases[i].want));
  }
}

TEST(HttpBody, IsCutAtTheCap) {
  // The body is 5000 bytes over the cap; the kept part must be its beginning, byte for byte.
  LocalServer server([](const HttpRequest&) { return HttpReply{wintest::http_response("", pattern(kMaxBodySize + 5000))}; });
  ASSERT_TRUE(server.listening());
  std::string headers;
  // Four megabytes under a busy Wine may take longer than the default
  // deadline: one that only a broken build reaches.
  const std::string got = HTTP类(HttpOptions{testing::kEventBound}).send_request(server.url("/big"), "GET", "", headers, "");
  EXPECT_EQ(got.size(), kMaxBodySize);
  EXPECT_TRUE(got == pattern(kMaxBodySize)) << "the kept part differs";
}

// ---------------------------------------------------------------- request

TEST(HttpRequestHeaders, CallersLinesKeptDefaultsAddedWhenMissing) {
  // Header names are matched whatever their case ("aCCEPT", "referer"); a Referer missing from the
  // caller's lines defaults to the URL itself.
  constexpr char kDefaultAccept[] =
      "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
      "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*";
  struct Case {
    const char* caller;
    const char* accept;
    const char* language;
    const char* referer;  // nullptr: the URL itself
  } cases[] = {
      {"", kDefaultAccept, "zh-cn", nullptr},
      {"Accept: text/x-mine\r\n", "text/x-mine", "zh-cn", nullptr},
      {"aCCEPT: text/x-mine\r\n", "text/x-mine", "zh-cn", nullptr},
      {"Accept-Language: en\r\n", kDefaultAccept, "en", nullptr},
      {"X-Extra: 1\r\nreferer: http://elsewhere.test/\r\n", kDefaultAccept, "zh-cn", "http://elsewhere.test/"},
  };
  LocalServer server([](const HttpRequest&) { return HttpReply{wintest::http_response("", "ok")}; });
  ASSERT_TRUE(server.listening());
  const std::string url = server.url("/h?x=1");
  HTTP类 client;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caller);
    // headers is both input and output: the caller's lines go in, what was sent comes back.
    std::string headers = c.caller;
    ASSERT_EQ(client.send_request(url, "GET", "", headers, ""), "ok");
    // back() is the request this iteration just made.
    const HttpRequest r = server.requests().back();
    EXPECT_EQ(r.request_line, "GET /h?x=1 HTTP/1.1");
    EXPECT_EQ(r.header("Accept"), std::vector<std::string>{c.accept});
    EXPECT_EQ(r.header("Accept-Language"), std::vector<std::string>{c.language});
    EXPECT_EQ(r.header("Referer"), std::vector<std::string>{c.referer ? c.referer : url});
    EXPECT_EQ(r.header("User-Agent"), std::vector<std::string>{std::string(kUserAgent)});
    // The caller's text now holds what was sent.
    EXPECT_EQ(headers.rfind(c.caller, 0), 0u);
    EXPECT_NE(headers.find(c.language), std::string::npos);
  }
}

TEST(HttpRequestMethod, PostSendsItsBodyAsAFormOtherMethodsFail) {
  LocalServer server([](const HttpRequest&) { return HttpReply{wintest::http_response("", "done")}; });
  ASSERT_TRUE(server.listening());
  HTTP类 client;
  std::string headers;
  // Content-Length is the body's length: "a=1&" 4, "b=" 2, "%E6%97%A5" 9, together 15.
  EXPECT_EQ(client.send_request(server.url("/form"), "POST", "", headers, "a=1&b=%E6%97%A5"), "done");
  ASSERT_EQ(server.requests().size(), 1u);
  const HttpRequest r = server.requests().back();
  EXPECT_EQ(r.request_line, "POST /form HTTP/1.1");
  EXPECT_EQ(r.header("Content-Type"), std::vector<std::string>{"application/x-www-form-urlencoded"});
  EXPECT_EQ(r.header("Content-Length"), std::vector<std::string>{"15"});
  EXPECT_EQ(r.body, "a=1&b=%E6%97%A5");

  // The method is matched exactly: lower case or a leading space fails like PUT and HEAD, each
  // giving failed_body() without a request; elsewhere "" acts as GET.
  for (const char* method : {"PUT", "get", "HEAD", " GET"}) {
    SCOPED_TRACE(method);
    std::string h;
    EXPECT_EQ(client.send_request(server.url("/form"), method, "", h, "x"), failed_body());
  }
  EXPECT_EQ(server.requests().size(), 1u) << "no other method reaches the server";
}

TEST(HttpRequestProxy, GoesThroughTheProxyWithTheWholeAddress) {
  LocalServer proxy([](const HttpRequest&) { return HttpReply{wintest::http_response("", "via proxy")}; });
  ASSERT_TRUE(proxy.listening());
  // The target itself listens nowhere: only the proxy can answer.
  const std::string target = "http://127.0.0.1:" + std::to_string(wintest::closed_port()) + "/cfg.txt";
  std::string headers;
  // The proxy is given as host:port, and the request line it receives carries the whole target
  // address.
  EXPECT_EQ(HTTP类().send_request(target, "", "127.0.0.1:" + std::to_string(proxy.port()), headers, ""), "via proxy");
  ASSERT_EQ(proxy.requests().size(), 1u);
  EXPECT_EQ(proxy.requests()[0].request_line, "GET " + target + " HTTP/1.1");
}

// ---------------------------------------------------------------- cookies

std::string cookie_prefix(size_t i, const std::string& tag) {
  // A cookie name prefix such as "t123k2" for tag "t123" and case 2, giving cookies "t123k2a" and
  // "t123k2b".
  std::string n = tag;
  n += 'k';
  n += std::to_string(i);
  return n;
}

// The response headers are read into 1024 bytes (HttpQueryInfoA level 22, raw headers, in the
// recorded calls); a pad of 300 fits, one of 1100 alone does not, and then neither cookie is
// stored and no raw headers are handed out.
TEST(HttpCookies, EverySetCookieLineIsStoredForTheHostUnlessTheHeadersDoNotFit) {
  // Names of this run alone: the cookie store outlives the process.
  const std::string tag = "t" + std::to_string(GetTickCount64());
  struct Case {
    size_t pad;  // an extra header of this many characters
    bool fits;
  } cases[] = {{0, true}, {300, true}, {1100, false}, {5000, false}};
  LocalServer server([&](const HttpRequest& r) {
    const size_t i = std::stoul(r.request_line.substr(r.request_line.find("/c/") + 3));
    const std::string n = cookie_prefix(i, tag);
    return HttpReply{wintest::http_response("X-Pad: " + std::string(cases[i].pad, 'p') + "\r\nSet-Cookie: " + n +
                                                "a=one\r\nSet-Cookie: " + n + "b=two; path=/\r\n",
                                            "body " + std::to_string(i))};
  });
  ASSERT_TRUE(server.listening());
  HTTP类 client;
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE("pad " + std::to_string(cases[i].pad));
    const std::string n = cookie_prefix(i, tag);
    std::string headers, raw;
    EXPECT_EQ(client.send_request(server.url("/c/" + std::to_string(i)), "", "", headers, "", &raw),
              "body " + std::to_string(i));
    const std::string jar = stored_cookies("http://127.0.0.1/");
    EXPECT_EQ(jar.find(n + "a=one") != std::string::npos, cases[i].fits) << jar;
    EXPECT_EQ(jar.find(n + "b=two") != std::string::npos, cases[i].fits) << jar;
    if (cases[i].fits) {
      EXPECT_EQ(raw.rfind("HTTP/1.1 200", 0), 0u) << raw;
      EXPECT_NE(raw.find("Set-Cookie: " + n + "b=two; path=/\r\n"), std::string::npos) << raw;
    } else {
      EXPECT_EQ(raw, "") << "headers that do not fit the buffer are not handed out";
    }
  }
}

// ---------------------------------------------------------------- WinInet calls

TEST(HttpWinInetCalls, OneRequestOpensReadsAndClosesInOrder) {
  Recorder rec;
  ASSERT_TRUE(rec.loaded());
  LocalServer server([](const HttpRequest&) {
    return HttpReply{wintest::http_response("Set-Cookie: rec=1\r\n", pattern(1300))};
  });
  ASSERT_TRUE(server.listening());
  std::string headers;
  // The path and query, case included, become HttpOpenRequestA's object unchanged.
  EXPECT_TRUE(recorded_client().send_request(server.url("/Path/f.txt?q=A"), "", "", headers, "") == pattern(1300));

  const std::string port = std::to_string(server.port());
  std::vector<std::string> want = {
      "InternetOpenA agent=Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0) access=1 proxy=- flags=0 -> I1",
      "InternetConnectA I1 host=127.0.0.1 port=" + port + " service=3 -> C1",
      // Reload, and no cookie handling of WinInet's own.
      "HttpOpenRequestA C1 verb=GET object=/Path/f.txt?q=A version=HTTP/1.1 flags=0x80080000 -> R1",
      "HttpSendRequestA R1 headers=" + std::to_string(headers.size()) + " optional=0",
      "HttpQueryInfoA R1 level=22 size=1024 -> ok",
      "InternetCloseHandle R1",
      "InternetCloseHandle C1",
      "InternetCloseHandle I1",
      "InternetSetCookieA url=http://127.0.0.1 name=rec value=1",
  };
  std::vector<std::string> got;
  size_t read_total = 0, reads = 0;
  std::string last_read;
  // Reads are counted apart from the fixed sequence, since their number may vary: 1300 bytes take
  // at least 512, 512 and 276, then a read of 0 ends the body.
  for (const auto& l : rec.lines()) {
    if (l.rfind("InternetReadFile ", 0) != 0) {
      got.push_back(l);
      continue;
    }
    ++reads;
    last_read = l;
    EXPECT_EQ(l.rfind("InternetReadFile R1 want=512 got=", 0), 0u) << l;
    read_total += std::stoul(l.substr(l.find("got=") + 4));
  }
  EXPECT_EQ(got, want);
  EXPECT_EQ(read_total, 1300u);
  EXPECT_GE(reads, 4u) << "at most 512 bytes a read, and one read that ends it";
  EXPECT_EQ(last_read, "InternetReadFile R1 want=512 got=0");
}

TEST(HttpWinInetCalls, HandlesOpenedBeforeAFailureAreClosedInOrder) {
  struct Case {
    const char* fail;
    Handles closed;
  } cases[] = {
      {"InternetOpenA", {}},
      {"InternetConnectA", {"I1"}},
      {"HttpOpenRequestA", {"C1", "I1"}},
  };
  LocalServer server([](const HttpRequest&) { return HttpReply{wintest::http_response("", "x")}; });
  ASSERT_TRUE(server.listening());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fail);
    // A fresh recorder per case empties the log, restarts handle numbering, and makes the named
    // call fail; the handles opened before it close in reverse order and nothing is sent.
    Recorder rec(c.fail);
    ASSERT_TRUE(rec.loaded());
    std::string headers;
    EXPECT_EQ(recorded_client().send_request(server.url("/"), "", "", headers, ""), failed_body());
    EXPECT_EQ(rec.closed(), c.closed);
    EXPECT_TRUE(rec.calls("HttpSendRequestA").empty());
    // A failed page read gives "" rather than failed_body().
    EXPECT_EQ(recorded_client().get_page_text(server.url("/")), "");
  }
  EXPECT_TRUE(server.requests().empty());
}

// An https address is requested over TLS, at the HTTPS port unless it names
// one (nothing listens there: only the calls are looked at).
TEST(HttpWinInetCalls, AnHttpsAddressIsRequestedSecurelyAtItsPort) {
  Recorder rec;
  ASSERT_TRUE(rec.loaded());
  std::string headers = "Content-Type: application/json\r\n";
  // Nothing listens on 443, so the call fails; only the logged calls are checked.
  recorded_client().send_request("https://127.0.0.1/push?token=1", "POST", "", headers, "{}");
  const std::vector<std::string> lines = rec.lines();
  auto has = [&](const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
  };
  EXPECT_TRUE(has("InternetConnectA I1 host=127.0.0.1 port=443 service=3"));
  // 0x80880000 is the plain request's flags plus INTERNET_FLAG_SECURE.
  EXPECT_TRUE(has("HttpOpenRequestA C1 verb=POST object=/push?token=1 version=HTTP/1.1 flags=0x80880000"));
  // The caller's own Content-Type, and no form's.
  EXPECT_EQ(headers.find("x-www-form-urlencoded"), std::string::npos) << headers;
  // Content-Length 2 is the length of "{}".
  EXPECT_NE(headers.find("Content-Length: 2\r\n"), std::string::npos) << headers;
}

TEST(HttpWinInetCalls, NothingIsOpenedForWhatCannotBeRequested) {
  Recorder rec;
  ASSERT_TRUE(rec.loaded());
  HTTP类 client = recorded_client();
  // An empty address, no host, another scheme, port 0 and a line break in the address each fail
  // before any WinInet call, so the log stays empty.
  for (const char* url : {"", "http://", "ftp://127.0.0.1/x", "http://127.0.0.1:0/", "http://h/a\r\nX: 1"}) {
    SCOPED_TRACE(url);
    std::string headers;
    EXPECT_EQ(client.send_request(url, "", "", headers, ""), failed_body());
  }
  EXPECT_EQ(rec.lines(), std::vector<std::string>{});
  // A library without the functions.
  std::string headers;
  // kernel32.dll loads but lacks the WinInet functions, which also gives failed_body().
  EXPECT_EQ(HTTP类(HttpOptions{kDefaultDeadline, "kernel32.dll"}).send_request("http://127.0.0.1/", "", "", headers, ""),
            failed_body());
}

// No Recorder is created here, so only the client's own load holds the DLL; each round shows it
// absent before the call, present while the server answers, and unloaded again within kEventBound.
TEST(HttpWinInetCalls, TheLibraryIsLoadedForEachCallAndFreedAfter) {
  std::atomic<bool> loaded_while_serving{false};
  LocalServer server([&](const HttpRequest&) {
    loaded_while_serving = GetModuleHandleA(kRecorderDll) != nullptr;
    return HttpReply{wintest::http_response("", "fresh")};
  });
  ASSERT_TRUE(server.listening());
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(GetModuleHandleA(kRecorderDll), nullptr);
    loaded_while_serving = false;
    EXPECT_EQ(recorded_client().get_page_text(server.url("/")), "fresh");
    EXPECT_TRUE(loaded_while_serving);
    EXPECT_TRUE(wintest::wait_until([] { return GetModuleHandleA(kRecorderDll) == nullptr; }, testing::kEventBound))
        << "still loaded after the call";
  }
}

TEST(HttpWinInetCalls, ClosedPortGivesAnEmptyBodyAndClosesEveryHandle) {
  Recorder rec;
  ASSERT_TRUE(rec.loaded());
  const std::string url = "http://127.0.0.1:" + std::to_string(wintest::closed_port()) + "/cfg.txt";
  // A deadline no refused connection comes near: the refusal ends each call.
  EXPECT_EQ(recorded_client(testing::kEventBound).get_page_text(url), "");
  std::string headers;
  // The handles opened; the send failed: an empty body, not the failure
  // value that a call ended by its deadline gives.
  EXPECT_EQ(recorded_client(testing::kEventBound).send_request(url, "", "", headers, ""), "");
  // Handle numbers run on across calls under one recorder: the second call opens R2, C2 and I2.
  EXPECT_EQ(rec.closed(), (Handles{"R1", "C1", "I1", "R2", "C2", "I2"}));
}

// ---------------------------------------------------------------- deadline

// Ticks of the calling thread's timer that came while the server held the
// request and none of its handles was closed yet: while the call waited.
std::atomic<int> g_ticks_while_held{0};
// A timer callback gets no pointer of the test's own, so the recorder and the server it checks are
// reached through these globals.
const Recorder* g_recorder = nullptr;
const LocalServer* g_server = nullptr;
void CALLBACK count_tick(HWND, UINT, UINT_PTR, DWORD) {
  // Counts a tick only while the single request has reached the server and no handle has been
  // closed, i.e. while the client is still waiting on it.
  if (g_server->requests().size() == 1 && g_recorder->closed().empty()) ++g_ticks_while_held;
}

// The server holds the request until the test stops it: a call that comes
// back at all was given up on by the caller.
TEST(HttpDeadline, ASilentServerIsGivenUpOnAndTheWindowKeepsWorking) {
  constexpr auto kDeadline = 2s;
  Recorder rec;
  ASSERT_TRUE(rec.loaded());
  // A held reply never answers, so only the client's deadline can end the call.
  LocalServer server([](const HttpRequest&) { return HttpReply{"", /*hold=*/true}; });
  ASSERT_TRUE(server.listening());

  g_ticks_while_held = 0;
  g_recorder = &rec;
  g_server = &server;
  std::string got;
  Clock::duration took{};
  const bool back = wintest::returns_while_held(
      [&] {
        // A timer with no window belongs to the thread that sets it, and its ticks come only while
        // that thread processes messages, which here can happen only inside send_request.
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, count_tick);
        const auto start = Clock::now();
        std::string headers;
        got = recorded_client(kDeadline).send_request(server.url("/slow"), "", "", headers, "");
        took = Clock::now() - start;
        KillTimer(nullptr, timer);
      },
      [&] { server.stop(); });

  EXPECT_TRUE(back) << "the call waited for the server";
  EXPECT_EQ(got, failed_body());
  // The call lasts at least the 2 s deadline.
  EXPECT_GE(took, kDeadline);
  EXPECT_GT(g_ticks_while_held.load(), 0) << "the calling thread's messages were processed while the call waited";
  EXPECT_EQ(server.requests().size(), 1u);
  // Every handle is closed by the time the call returns...
  EXPECT_EQ(rec.closed(), (Handles{"R1", "C1", "I1"}));

  // ...and once the connection ends, the worker touches none of them again.
  server.stop();
  // After the connection ends, the test waits for any WinInet call still running, then 300 ms
  // more, before checking no handle was closed twice and no cookie was set.
  ASSERT_TRUE(rec.wait_idle(testing::kEventBound)) << "a WinInet call still runs";
  settle(300ms);
  EXPECT_EQ(rec.closed(), (Handles{"R1", "C1", "I1"}));
  EXPECT_TRUE(rec.calls("InternetSetCookieA").empty());
}

TEST(HttpDeadline, AQuitMessageEndsTheRequestAndIsPostedAgain) {
  LocalServer server([](const HttpRequest&) { return HttpReply{"", /*hold=*/true}; });
  ASSERT_TRUE(server.listening());
  // A deadline only a broken build reaches: the quit ends the call.
  HTTP类 client(HttpOptions{testing::kEventBound});
  // WM_QUIT is queued on this thread before the call; the client ends the request on seeing it and
  // posts it again, so it is still found with its code 7 afterwards.
  PostQuitMessage(7);
  const auto start = Clock::now();
  EXPECT_EQ(client.get_page_text(server.url("/slow")), "");
  // Returning before kEventBound shows the quit ended the call, not the deadline.
  EXPECT_LT(Clock::now() - start, testing::kEventBound) << "ended by the deadline, not by the quit";
  MSG msg{};
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_QUIT));
  EXPECT_EQ(msg.wParam, 7u);
}

}  // namespace
}  // namespace vxmr::web
