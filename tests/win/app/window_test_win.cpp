// vxmr.exe as a user meets it: started in a folder of its own beside a
// stand-in browser, read back through Win32 from this process.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "app/settings.h"
#include "app/window_layout.h"
#include "base/text_codec.h"
#include "base/wide_win.h"
#include "tests/win/support/win_test_support.h"

namespace vxmr::app {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using wintest::Child;

struct Screen {
  int width, height, taskbar;
};

Screen screen() {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int h = GetSystemMetrics(SM_CYSCREEN);
  return {GetSystemMetrics(SM_CXSCREEN), h, h - work.bottom};
}

std::string cp936(std::string_view utf8) { return utf8_to_cp936(utf8).value(); }

std::string ini_line(std::string_view key, std::string_view value) {
  return cp936(key) + "=" + std::string(value) + "\r\n";
}

// A top-level window of this process that stands in for the browser, in
// front, owned by the calling thread.
HWND make_browser_stand_in(WNDPROC proc = DefWindowProcW, const wchar_t* class_name = L"VxmrTestBrowser") {
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = class_name;
  RegisterClassW(&wc);
  HWND w = CreateWindowExW(0, wc.lpszClassName, L"browser stand-in", WS_OVERLAPPEDWINDOW, 300, 300, 400, 300,
                           nullptr, nullptr, wc.hInstance, nullptr);
  ShowWindow(w, SW_SHOW);
  SetForegroundWindow(w);
  return w;
}

std::string rect_text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

class AssistantWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = wintest::fresh_dir(L"window");
    fs::copy_file(wintest::bin_dir() / L"vxmr.exe", dir_ / L"vxmr.exe");
  }
  void launch() {
    ASSERT_TRUE(child_.start(dir_ / L"vxmr.exe", L"", {L"VXMR_CLOCK_SCALE=0.5", L"VXMR_VENDOR_HOST=127.0.0.1:9", L"VXMR_BROWSER=no-such-browser.exe"}));
    const std::wstring title = widen(kWindowTitle);
    ASSERT_TRUE(wintest::wait_until(
        [&] {
          main_ = wintest::find_top_window(child_.pid(), title);
          return main_ && IsWindowVisible(main_);
        },
        20s))
        << "the assistant window did not open";
    // The start-up's slow steps (start page, the browser's two seconds) run
    // behind the open window; start is allowed once they are done.
    ASSERT_TRUE(wintest::wait_until(
        [&] { return wintest::window_text(GetDlgItem(main_, 按钮_开始任务)) == widen(kStartCaption); }, 30s))
        << "the start-up did not finish";
  }
  std::string ini() const { return wintest::read_file(dir_ / L"vxmr.ini"); }
  bool checked(ControlId id) const { return SendMessageW(GetDlgItem(main_, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  void click(ControlId id) { SendMessageW(GetDlgItem(main_, id), BM_CLICK, 0, 0); }

  fs::path dir_;
  Child child_;
  HWND main_ = nullptr;
};

TEST_F(AssistantWindow, OpensDockedWithEveryControlAndDocksTheBrowser) {
  wintest::write_file(dir_ / L"vxmr.ini", "[option]\r\n" + ini_line(setting_key::kOneKeyLevel, "1") +
                                              ini_line(setting_key::kDailyQuest, "2") +
                                              ini_line(setting_key::kTreasureHunt, "1") +
                                              ini_line(setting_key::kUpgradeSkills, ""));
  HWND browser = make_browser_stand_in();
  launch();
  const Screen s = screen();

  const RECT want_browser{-20, 0, -20 + s.width - 160, s.height - s.taskbar};
  wintest::wait_until([&] { return rect_text(wintest::window_rect(browser)) == rect_text(want_browser); }, 5s);
  const RECT got_browser = wintest::window_rect(browser);
  EXPECT_EQ(rect_text(got_browser), rect_text(want_browser)) << "browser stand-in docking";

  const RECT want_main{s.width - 180, 0, s.width, s.height - s.taskbar};
  EXPECT_EQ(rect_text(wintest::window_rect(main_)), rect_text(want_main)) << "assistant docking";
  EXPECT_EQ(wintest::window_text(main_), widen(kWindowTitle));

  Deployment as_started = deployment();
  as_started.vendor_host = "127.0.0.1:9";
  for (const ControlLayout& control : control_layout(as_started)) {
    HWND c = GetDlgItem(main_, control.id);
    ASSERT_NE(c, nullptr) << control.name;
    const bool is_button = control.kind == ControlKind::kGroupBox || control.kind == ControlKind::kCheckBox ||
                           control.kind == ControlKind::kButton;
    EXPECT_EQ(_wcsicmp(wintest::class_name(c).c_str(), is_button ? L"Button" : L"Static"), 0) << control.name;
    const RECT r = wintest::rect_in_parent(c);
    const RECT want{control.rect.left, control.rect.top, control.rect.left + control.rect.width, control.rect.top + control.rect.height};
    EXPECT_EQ(rect_text(r), rect_text(want)) << control.name;
    EXPECT_EQ(wintest::window_text(c), widen(control.caption)) << control.name;
  }

  // Restored from the file: only "1" checks a box; 主线任务 has no key of its own.
  EXPECT_TRUE(checked(选择框_一键50级));
  EXPECT_FALSE(checked(选择框_主线任务));
  EXPECT_FALSE(checked(选择框_日常任务));
  EXPECT_TRUE(checked(选择框_广寒宫寻宝));
  EXPECT_FALSE(checked(选择框_升级技能));
  // And the first start stamped the file.
  EXPECT_NE(ini().find(cp936(setting_key::kInstallTime) + "="), std::string::npos);
  EXPECT_EQ(ini().find(ini_line(setting_key::kInstallTime, "0")), std::string::npos);

  PostMessageW(main_, WM_CLOSE, 0, 0);
  EXPECT_EQ(child_.wait_exit(10s), 0u) << "closing the window ends the process with exit code 0";
  DestroyWindow(browser);
}

// A message box (dialog class) shown by the process, if any.
HWND dialog_of(DWORD pid) {
  struct Find {
    DWORD pid;
    HWND found = nullptr;
  } f{pid};
  EnumWindows(
      [](HWND w, LPARAM lp) -> BOOL {
        auto* f = reinterpret_cast<Find*>(lp);
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner != f->pid || !IsWindowVisible(w) || wintest::class_name(w) != L"#32770") return TRUE;
        f->found = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&f));
  return f.found;
}

TEST_F(AssistantWindow, TaskBoxClicksWriteTheSettingsFileAtOnce) {
  HWND browser = make_browser_stand_in();
  launch();
  const std::string one_key = cp936(setting_key::kOneKeyLevel);

  click(选择框_主线任务);
  EXPECT_NE(ini().find(ini_line(setting_key::kOneKeyLevel, "1")), std::string::npos) << "main quest alone";
  click(选择框_一键50级);
  click(选择框_一键50级);  // both were checked: unchecking one writes nothing
  EXPECT_NE(ini().find(ini_line(setting_key::kOneKeyLevel, "1")), std::string::npos);
  click(选择框_主线任务);  // the last one: "0"
  EXPECT_NE(ini().find(ini_line(setting_key::kOneKeyLevel, "0")), std::string::npos);

  click(选择框_日常任务);
  EXPECT_NE(ini().find(ini_line(setting_key::kDailyQuest, "1")), std::string::npos);
  click(选择框_日常任务);
  EXPECT_NE(ini().find(ini_line(setting_key::kDailyQuest, "0")), std::string::npos);

  // A read-only file: the file is left whole, the player is told, and the
  // box goes back to what the file says (what the tasks will do).
  const std::string before = ini();
  SetFileAttributesW((dir_ / L"vxmr.ini").c_str(), FILE_ATTRIBUTE_READONLY);
  PostMessageW(GetDlgItem(main_, 选择框_升级技能), BM_CLICK, 0, 0);
  HWND warning = nullptr;
  ASSERT_TRUE(wintest::wait_until([&] { return (warning = dialog_of(child_.pid())) != nullptr; }, 10s))
      << "no word to the player that the tick was not saved";
  EXPECT_NE(wintest::window_text(GetDlgItem(warning, 0xFFFF)).find(L"设置未能保存"), std::wstring::npos);
  PostMessageW(warning, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(wintest::wait_until([&] { return dialog_of(child_.pid()) == nullptr; }, 10s));
  EXPECT_FALSE(checked(选择框_升级技能));
  EXPECT_EQ(ini(), before);
  SetFileAttributesW((dir_ / L"vxmr.ini").c_str(), FILE_ATTRIBUTE_NORMAL);

  // Deleted while running: the next click re-creates it with that key alone.
  DeleteFileW((dir_ / L"vxmr.ini").c_str());
  click(选择框_广寒宫寻宝);
  EXPECT_EQ(ini(), "[option]\r\n" + ini_line(setting_key::kTreasureHunt, "1"));

  PostMessageW(main_, WM_CLOSE, 0, 0);
  EXPECT_EQ(child_.wait_exit(10s), 0u);
  DestroyWindow(browser);
}

// A stand-in browser on a thread of its own, which stops answering messages
// (a hung browser) when told to, until it is let go.
class HangingBrowser {
 public:
  static constexpr UINT kHang = WM_APP + 7;
  HangingBrowser() : release_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    thread_ = std::thread([this] {
      HWND w = make_browser_stand_in(proc, L"VxmrHangingBrowser");
      SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(release_));
      window_ = w;
      MSG msg;
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    });
    wintest::wait_until([&] { return window_.load() != nullptr; }, 5s);
  }
  ~HangingBrowser() {
    SetEvent(release_);
    PostMessageW(window_, WM_CLOSE, 0, 0);
    thread_.join();
    CloseHandle(release_);
  }
  HWND window() const { return window_; }
  void hang() { PostMessageW(window_, kHang, 0, 0); }

 private:
  static LRESULT CALLBACK proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == kHang) {
      WaitForSingleObject(reinterpret_cast<HANDLE>(GetWindowLongPtrW(w, GWLP_USERDATA)), 30000);
      return 0;
    }
    if (m == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(w, m, wp, lp);
  }
  HANDLE release_;
  std::atomic<HWND> window_{nullptr};
  std::thread thread_;
};

// Whether the window answers a message within the bound.
bool answers_within(HWND w, UINT m, WPARAM wp, LPARAM lp, std::chrono::milliseconds bound) {
  DWORD_PTR ignored = 0;
  return SendMessageTimeoutW(w, m, wp, lp, SMTO_NORMAL, UINT(bound.count()), &ignored) != 0;
}

// A local web server that accepts every connection and never answers: a
// vendor's server that hangs.
class SilentServer {
 public:
  SilentServer() {
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int len = sizeof a;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    listen(listener_, 8);
    acceptor_ = std::thread([this] {
      for (;;) {
        SOCKET c = accept(listener_, nullptr, nullptr);
        if (c == INVALID_SOCKET) return;
        held_.push_back(c);  // held open, never read or answered
        accepted_ = true;
      }
    });
  }
  ~SilentServer() {
    closesocket(listener_);
    acceptor_.join();
    for (SOCKET c : held_) closesocket(c);
    WSACleanup();
  }
  int port() const { return port_; }
  bool accepted() const { return accepted_; }

 private:
  SOCKET listener_ = INVALID_SOCKET;
  int port_ = 0;
  std::thread acceptor_;
  std::vector<SOCKET> held_;
  std::atomic<bool> accepted_{false};
};

// The window opens and answers at once, while the start-up still waits on a
// vendor's server that accepted the connection and never answers; start is
// refused with its caption saying why until the start-up is done.
TEST_F(AssistantWindow, OpensAtOnceWhileTheVendorServerNeverAnswers) {
  SilentServer server;
  const auto launched = std::chrono::steady_clock::now();
  ASSERT_TRUE(child_.start(dir_ / L"vxmr.exe", L"",
                           {L"VXMR_CLOCK_SCALE=0.5", L"VXMR_VENDOR_HOST=127.0.0.1:" + std::to_wstring(server.port()),
                            L"VXMR_BROWSER=no-such-browser.exe"}));
  const std::wstring title = widen(kWindowTitle);
  ASSERT_TRUE(wintest::wait_until(
      [&] {
        main_ = wintest::find_top_window(child_.pid(), title);
        return main_ && IsWindowVisible(main_);
      },
      20s));
  DWORD_PTR ignored = 0;
  ASSERT_TRUE(SendMessageTimeoutW(main_, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &ignored)) << "the window answers";
  const auto shown_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - launched).count();
  std::printf("window shown and answering %lld ms after launch\n", static_cast<long long>(shown_ms));
  HWND button = GetDlgItem(main_, 按钮_开始任务);
  ASSERT_TRUE(wintest::wait_until([&] { return server.accepted(); }, 10s)) << "the start-up asked the server";
  EXPECT_EQ(wintest::window_text(button), widen(kStartingCaption)) << "shown while the server holds the answer";
  click(按钮_开始任务);
  EXPECT_EQ(wintest::window_text(button), widen(kStartingCaption)) << "start refused during the start-up";
  // The fetch gives up at its own deadline; then the browser's pause, then
  // start is allowed.
  EXPECT_TRUE(wintest::wait_until([&] { return wintest::window_text(button) == widen(kStartCaption); }, 40s));
  click(按钮_开始任务);
  EXPECT_EQ(wintest::window_text(button), widen(kStopCaption));
}

// The player clicks the assistant while the start-up gives the browser its
// time (here no browser starts at all), so the assistant is in front when the
// start-up takes the browser. It never takes a window of its own: the
// assistant stays docked where it was, and the run log says what was taken
// and that the browser did not start.
TEST_F(AssistantWindow, TheStartUpNeverTakesTheAssistantForTheBrowser) {
  // Clock scale 4: the browser's two seconds become eight, time for the click.
  ASSERT_TRUE(child_.start(dir_ / L"vxmr.exe", L"",
                           {L"VXMR_CLOCK_SCALE=4", L"VXMR_VENDOR_HOST=127.0.0.1:9", L"VXMR_BROWSER=no-such-browser.exe"}));
  const std::wstring title = widen(kWindowTitle);
  ASSERT_TRUE(wintest::wait_until(
      [&] {
        main_ = wintest::find_top_window(child_.pid(), title);
        return main_ && IsWindowVisible(main_);
      },
      20s));
  HWND button = GetDlgItem(main_, 按钮_开始任务);
  ASSERT_EQ(wintest::window_text(button), widen(kStartingCaption)) << "the start-up is still under way";
  const RECT docked = wintest::window_rect(main_);
  // The player ticks a task box: a real click, which brings the assistant
  // to the front.
  const RECT box = wintest::window_rect(GetDlgItem(main_, 选择框_日常任务));
  SetCursorPos((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, in, sizeof(INPUT));
  ASSERT_TRUE(wintest::wait_until([&] { return checked(选择框_日常任务); }, 5s)) << "the click did not arrive";
  ASSERT_TRUE(wintest::wait_until([&] { return GetForegroundWindow() == main_; }, 5s)) << "the assistant is not in front";
  ASSERT_TRUE(wintest::wait_until([&] { return wintest::window_text(button) == widen(kStartCaption); }, 30s))
      << "the start-up did not finish";
  EXPECT_EQ(rect_text(wintest::window_rect(main_)), rect_text(docked)) << "the assistant was docked as the browser";
  std::string log;
  EXPECT_TRUE(wintest::wait_until(
      [&] {
        log = wintest::read_file(dir_ / L"vxmr.log");
        return log.find("start-up: done") != std::string::npos;
      },
      5s));
  EXPECT_NE(log.find("the browser did not start"), std::string::npos) << log;
  EXPECT_NE(log.find("the window in front is the assistant's own"), std::string::npos) << log;
  PostMessageW(main_, WM_CLOSE, 0, 0);
  EXPECT_EQ(child_.wait_exit(10s), 0u);
}

// 后台运行 during the start-up would start nothing (start is refused then)
// and hide the assistant all the same: it is refused like start, with the
// same caption, and works once the start-up is done.
TEST_F(AssistantWindow, TheBackgroundButtonWaitsForTheStartUpLikeStart) {
  // Clock scale 4: the browser's two seconds become eight.
  ASSERT_TRUE(child_.start(dir_ / L"vxmr.exe", L"",
                           {L"VXMR_CLOCK_SCALE=4", L"VXMR_VENDOR_HOST=127.0.0.1:9", L"VXMR_BROWSER=no-such-browser.exe"}));
  const std::wstring title = widen(kWindowTitle);
  ASSERT_TRUE(wintest::wait_until(
      [&] {
        main_ = wintest::find_top_window(child_.pid(), title);
        return main_ && IsWindowVisible(main_);
      },
      20s));
  HWND start = GetDlgItem(main_, 按钮_开始任务), background = GetDlgItem(main_, 按钮_后台运行);
  ASSERT_EQ(wintest::window_text(start), widen(kStartingCaption)) << "the start-up is still under way";
  EXPECT_EQ(wintest::window_text(background), widen(kStartingCaption));
  click(按钮_后台运行);
  EXPECT_TRUE(IsWindowVisible(main_)) << "hidden while nothing was started";
  EXPECT_EQ(wintest::window_text(start), widen(kStartingCaption));

  ASSERT_TRUE(wintest::wait_until([&] { return wintest::window_text(start) == widen(kStartCaption); }, 30s));
  EXPECT_EQ(wintest::window_text(background), widen(kBackgroundCaption));
  EXPECT_TRUE(IsWindowVisible(main_));
  EXPECT_NE(wintest::read_file(dir_ / L"vxmr.log").find("background refused"), std::string::npos);
  click(按钮_后台运行);
  EXPECT_EQ(wintest::window_text(start), widen(kStopCaption)) << "the tasks start with the background button";
  EXPECT_FALSE(IsWindowVisible(main_));
  PostMessageW(main_, WM_CLOSE, 0, 0);
  EXPECT_EQ(child_.wait_exit(10s), 0u);
}

// A browser that stops answering never holds the assistant: stop, start
// and the tray each come back within their bounds, and the window answers.
TEST_F(AssistantWindow, AHungBrowserNeverHoldsTheWindow) {
  HangingBrowser browser;
  launch();
  ASSERT_TRUE(wintest::wait_until([&] { return wintest::window_rect(browser.window()).left == -20; }, 10s));
  HWND button = GetDlgItem(main_, 按钮_开始任务);
  ASSERT_TRUE(answers_within(button, BM_CLICK, 0, 0, 5s));
  ASSERT_EQ(wintest::window_text(button), widen(kStopCaption));
  browser.hang();
  std::this_thread::sleep_for(200ms);

  struct Step {
    const char* what;
    HWND to;
    UINT message;
    WPARAM wp;
    LPARAM lp;
  };
  const Step steps[] = {
      {"stop", button, BM_CLICK, 0, 0},
      {"start", button, BM_CLICK, 0, 0},
      {"stop again", button, BM_CLICK, 0, 0},
      {"the tray's restoring click", main_, WM_APP + 1, 1, WM_LBUTTONUP},
  };
  for (const Step& s : steps) {
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(answers_within(s.to, s.message, s.wp, s.lp, 4s)) << s.what << " held the window";
    EXPECT_TRUE(answers_within(main_, WM_NULL, 0, 0, 1s)) << "no answer after " << s.what;
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
    std::printf("%s with the browser hung: %lld ms\n", s.what, static_cast<long long>(took.count()));
  }
  EXPECT_EQ(wintest::window_text(button), widen(kStartCaption));
}

}  // namespace
}  // namespace vxmr::app
