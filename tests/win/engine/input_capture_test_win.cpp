// Clicks and captures across processes: this test starts itself again as a
// target program that owns a window, records the mouse messages it receives
// and paints a known picture.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "engine/screen/input.h"
#include "engine/screen/game_view.h"
#include "capture/capture_win.h"
#include "capture/lent_thread.h"
#include "tests/support/text_searches.h"
#include "tests/support/wait_until.h"
#include "tests/win/support/win_test_support.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr wchar_t kTargetTitle[] = L"vxmr test target";
constexpr int kTargetW = 200, kTargetH = 120;
constexpr COLORREF kLeft = RGB(200, 30, 40), kRight = RGB(20, 60, 210), kSpot = RGB(30, 220, 90);
constexpr RECT kSpotRect{5, 7, 15, 17};  // asymmetric: tells mirrored or shifted frames apart

// ---- the target program -------------------------------------------------

FILE* g_log = nullptr;

// Posted by the test after a click: the target writes "end" when it comes to
// it, after every message the click posted before it.
constexpr UINT kEndOfClicks = WM_APP + 7;

LRESULT CALLBACK target_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      std::fprintf(g_log, "%04x %llu %08llx\n", m, static_cast<unsigned long long>(wp),
                   static_cast<unsigned long long>(lp) & 0xffffffffull);
      std::fflush(g_log);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(w, &ps);
      RECT left{0, 0, kTargetW / 2, kTargetH}, right{kTargetW / 2, 0, kTargetW, kTargetH};
      HBRUSH b1 = CreateSolidBrush(kLeft), b2 = CreateSolidBrush(kRight), b3 = CreateSolidBrush(kSpot);
      FillRect(dc, &left, b1);
      FillRect(dc, &right, b2);
      FillRect(dc, &kSpotRect, b3);
      DeleteObject(b1);
      DeleteObject(b2);
      DeleteObject(b3);
      EndPaint(w, &ps);
      return 0;
    }
    case kEndOfClicks:
      std::fprintf(g_log, "end\n");
      std::fflush(g_log);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(w, m, wp, lp);
}

int run_target(const wchar_t* log_path, bool hang) {
  g_log = _wfopen(log_path, L"wb");
  if (!g_log) return 2;
  WNDCLASSW wc{};
  wc.lpfnWndProc = target_proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"VxmrTestTarget";
  RegisterClassW(&wc);
  HWND w = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, kTargetTitle, WS_POPUP | WS_VISIBLE, 100, 100, kTargetW,
                           kTargetH, nullptr, nullptr, wc.hInstance, nullptr);
  UpdateWindow(w);
  std::fprintf(g_log, "ready\n");
  std::fflush(g_log);
  if (hang) {
    Sleep(INFINITE);  // a game that stopped answering, until the test ends it
    return 0;
  }
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  std::fclose(g_log);
  return 0;
}

// ---- the tests ----------------------------------------------------------

struct Target {
  vxmr::wintest::Child child;
  fs::path log;
  HWND window = nullptr;
};

void start_target(Target& t, bool hang) {
  t.log = vxmr::wintest::fresh_dir(hang ? L"hung-target" : L"target") / L"messages.txt";
  wchar_t self[MAX_PATH * 4];
  GetModuleFileNameW(nullptr, self, DWORD(std::size(self)));
  ASSERT_TRUE(t.child.start(self, std::wstring(hang ? L"--hung-target \"" : L"--target \"") + t.log.wstring() + L"\""));
  ASSERT_TRUE(vxmr::wintest::wait_until(
      [&] {
        t.window = vxmr::wintest::find_top_window(t.child.pid(), kTargetTitle);
        return t.window != nullptr && vxmr::wintest::read_file(t.log).find("ready") != std::string::npos;
      },
      vxmr::testing::kEventBound));
}

// Waits until the screen shows the target painted: its spot in its colour.
void wait_painted(const Target& t) {
  ASSERT_TRUE(vxmr::wintest::wait_until(
      [&] {
        vxmr::scan::Image frame;
        return vxmr::capture::capture_window(t.window, vxmr::capture::CaptureMode::kScreen, frame) &&
               frame.width() == kTargetW &&
               frame.at(kSpotRect.left, kSpotRect.top) ==
                   vxmr::scan::argb(GetRValue(kSpot), GetGValue(kSpot), GetBValue(kSpot));
      },
      vxmr::testing::kEventBound));
}

std::string messages_after_ready(const fs::path& log) {
  std::string s = vxmr::wintest::read_file(log);
  auto p = s.find("ready\n");
  return p == std::string::npos ? s : s.substr(p + 6);
}

TEST(ClickAt, TargetOfAnotherProcessReceivesExactlyThreeMessages) {
  SetCursorPos(1270, 1010);  // the real pointer stays off the target
  Target t;
  start_target(t, false);
  vxmr::engine::click_at(reinterpret_cast<vxmr::WindowHandle>(t.window), 100, 200);
  const std::string want =
      "0200 2 00c80064\n"
      "0201 1 00c80064\n"
      "0202 0 00c80064\n";
  // Posted messages come in order: whatever the click posted is there by the end.
  PostMessageW(t.window, kEndOfClicks, 0, 0);
  ASSERT_TRUE(vxmr::wintest::wait_until([&] { return messages_after_ready(t.log).find("end\n") != std::string::npos; },
                                        vxmr::testing::kEventBound));
  EXPECT_EQ(messages_after_ready(t.log), want + "end\n");
  PostMessageW(t.window, WM_CLOSE, 0, 0);
}

TEST(Capture, WindowOfAnotherProcessWithThePixelsRight) {
  SetCursorPos(1270, 1010);
  Target t;
  start_target(t, false);
  wait_painted(t);
  vxmr::scan::Image frame;
  vxmr::capture::Captured report = vxmr::capture::Captured::kFromWindow;
  ASSERT_TRUE(vxmr::capture::capture_window(t.window, vxmr::capture::CaptureMode::kBackground, frame, &report));
  // Known difference: Wine answers PrintWindow across processes without
  // drawing, so the background capture falls back to the screen there.
  std::printf("background capture %s\n",
              report == vxmr::capture::Captured::kFromScreen ? "fell back to the screen" : "drew itself");
  ASSERT_EQ(frame.width(), kTargetW);
  ASSERT_EQ(frame.height(), kTargetH);
  auto rgb = [](COLORREF c) { return vxmr::scan::argb(GetRValue(c), GetGValue(c), GetBValue(c)); };
  struct Probe {
    int x, y;
    COLORREF want;
  } probes[] = {{0, 0, kLeft},      {99, 119, kLeft}, {100, 0, kRight}, {199, 119, kRight},
                {5, 7, kSpot},      {14, 16, kSpot},  {15, 17, kLeft},  {4, 7, kLeft}};
  for (const auto& p : probes) {
    EXPECT_EQ(frame.at(p.x, p.y), rgb(p.want)) << "at " << p.x << "," << p.y;
  }

  // Through the game view's binding: a screen copy sees the same pixels.
  vxmr::scan::Image screen_frame;
  ASSERT_TRUE(vxmr::capture::capture_window(t.window, vxmr::capture::CaptureMode::kScreen, screen_frame));
  EXPECT_EQ(screen_frame.at(5, 7), rgb(kSpot));

  // Every mode gives a frame of the window's outer size.
  using vxmr::capture::CaptureMode;
  for (CaptureMode mode : {CaptureMode::kBackground, CaptureMode::kWindowDc, CaptureMode::kScreen}) {
    SCOPED_TRACE(::testing::Message() << "mode " << int(mode));
    vxmr::scan::Image frame_in_mode;
    ASSERT_TRUE(vxmr::capture::capture_window(t.window, mode, frame_in_mode));
    EXPECT_EQ(frame_in_mode.width(), kTargetW);
    EXPECT_EQ(frame_in_mode.height(), kTargetH);
  }
  PostMessageW(t.window, WM_CLOSE, 0, 0);
}

// The hung target never answers until the test ends it: a capture that comes
// back at all was not held by it.
TEST(Capture, VanishedOrHungWindowGivesNothingWithinTheBound) {
  Target hung;
  start_target(hung, true);
  vxmr::scan::Image frame;
  const auto capture_hung = [&] {
    bool got = true;
    const bool back = vxmr::wintest::returns_while_held(
        [&] { got = vxmr::capture::capture_window(hung.window, vxmr::capture::CaptureMode::kBackground, frame); },
        [&] { TerminateProcess(hung.child.process(), 0); });
    EXPECT_EQ(WaitForSingleObject(hung.child.process(), 0), DWORD(WAIT_TIMEOUT)) << "the target ended: not hung";
    return back && !got;
  };
  EXPECT_TRUE(capture_hung()) << "a hung window must not hold the caller, nor give a frame";
  // Asking again, with the window still hung, gives nothing the same way.
  EXPECT_TRUE(capture_hung());

  // The game view reports nothing found for it.
  auto& view = vxmr::engine::game_view();
  view.bind(reinterpret_cast<vxmr::WindowHandle>(hung.window));
  EXPECT_EQ(vxmr::testing::find_image(view, 0, 0, 200, 120, "x.bmp", "", 0.9), "-1|-1|-1");

  TerminateProcess(hung.child.process(), 0);
  hung.child.wait_exit(vxmr::testing::kEventBound);
  EXPECT_FALSE(vxmr::capture::capture_window(hung.window, vxmr::capture::CaptureMode::kBackground, frame));
  EXPECT_EQ(vxmr::testing::find_text(view, 0, 0, 200, 120, "日", "ff8888-000000", 0.9), "-1|-1|-1");
  view.unbind();
}

// A popup window of this process, of a class of its own (x, y, width, height).
HWND create_popup(WNDPROC proc, const wchar_t* class_name, DWORD style, RECT at) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = class_name;
  RegisterClassW(&wc);
  return CreateWindowExW(0, class_name, class_name, WS_POPUP | style, at.left, at.top, at.right, at.bottom, nullptr,
                         nullptr, wc.hInstance, nullptr);
}

void pump_messages() {
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
}

// The assistant's window lends its thread for the copies (under Wine its
// cursors share the display connection with them): a copy asked for
// elsewhere is made there, waiting for it at most the bound while that
// thread is busy, and a capture on that thread itself gets its frame.
constexpr UINT kServeMessage = WM_APP + 1, kCaptureHereMessage = WM_APP + 2, kBusyMessage = WM_APP + 3;
std::atomic<int> g_serves{0};
std::atomic<bool> g_busy{false};
HANDLE g_let_go = nullptr;  // a manual-reset event that ends the lent thread's busy spell
HWND g_capture_target = nullptr;

LRESULT CALLBACK lending_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case kServeMessage:
      g_serves.fetch_add(1);
      vxmr::capture::display_thread().serve();
      return 0;
    case kCaptureHereMessage: {
      vxmr::scan::Image frame;
      const bool got = vxmr::capture::capture_window(g_capture_target, static_cast<vxmr::capture::CaptureMode>(wp), frame);
      return got && frame.width() == kTargetW ? 1 : 0;
    }
    case kBusyMessage:  // busy, not serving, until the test lets it go
      g_busy = true;
      WaitForSingleObject(g_let_go, INFINITE);
      g_busy = false;
      return 0;
    case WM_DESTROY:
      vxmr::capture::display_thread().end_loan();
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(w, m, wp, lp);
}

TEST(Capture, CopiesAreMadeOnTheThreadTheWindowLends) {
  using vxmr::capture::CaptureMode;
  SetCursorPos(1270, 1010);
  Target t;
  start_target(t, false);
  wait_painted(t);
  g_capture_target = t.window;
  std::atomic<HWND> lender{nullptr};
  std::thread owner([&] {
    HWND w = create_popup(lending_proc, L"VxmrLendingWindow", 0, {0, 0, 10, 10});
    vxmr::capture::display_thread().lend([w] { return PostMessageW(w, kServeMessage, 0, 0) != 0; });
    lender = w;
    pump_messages();
  });
  ASSERT_TRUE(vxmr::wintest::wait_until([&] { return lender.load() != nullptr; }, vxmr::testing::kEventBound));

  // Asked from here, made there.
  for (CaptureMode mode : {CaptureMode::kScreen, CaptureMode::kWindowDc, CaptureMode::kBackground}) {
    SCOPED_TRACE(::testing::Message() << "mode " << int(mode));
    const int serves_before = g_serves.load();
    vxmr::scan::Image frame;
    ASSERT_TRUE(vxmr::capture::capture_window(t.window, mode, frame));
    EXPECT_EQ(frame.width(), kTargetW);
    EXPECT_GT(g_serves.load(), serves_before) << "the copy was not made on the lent thread";
  }
  // Asked there: it does its own copy's part while it waits.
  for (CaptureMode mode : {CaptureMode::kScreen, CaptureMode::kBackground})
    EXPECT_EQ(SendMessageW(lender, kCaptureHereMessage, WPARAM(mode), 0), 1) << "mode " << int(mode);

  // While the lent thread is busy and does not serve, a copy gives nothing,
  // and the caller comes back before the thread is let go.
  g_let_go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  PostMessageW(lender, kBusyMessage, 0, 0);
  ASSERT_TRUE(vxmr::wintest::wait_until([] { return g_busy.load(); }, vxmr::testing::kEventBound));
  vxmr::scan::Image frame;
  bool got = true;
  EXPECT_TRUE(vxmr::wintest::returns_while_held(
      [&] { got = vxmr::capture::capture_window(t.window, CaptureMode::kScreen, frame); },
      [] { SetEvent(g_let_go); }))
      << "the caller was held until the lent thread served again";
  EXPECT_FALSE(got);
  SetEvent(g_let_go);
  // Once it serves again, copies come again.
  ASSERT_TRUE(vxmr::wintest::wait_until(
      [&] { return vxmr::capture::capture_window(t.window, CaptureMode::kScreen, frame) && frame.width() == kTargetW; },
      vxmr::testing::kEventBound));

  PostMessageW(lender, WM_CLOSE, 0, 0);
  owner.join();
  CloseHandle(g_let_go);
  g_let_go = nullptr;
  PostMessageW(t.window, WM_CLOSE, 0, 0);
}

// Where the window cannot draw itself into our bitmap (Wine, for a window
// of another process), the screen stands in for it only while the screen
// shows it: made fully transparent or covered, the screen shows something
// else, and a search there would find (and click) what is not the game.
TEST(Capture, ScreenStandsInOnlyWhileItShowsTheWindow) {
  SetCursorPos(1270, 1010);
  Target t;
  start_target(t, false);
  wait_painted(t);
  using vxmr::capture::CaptureMode;
  auto capture = [&](vxmr::capture::Captured& report) {
    vxmr::scan::Image frame;
    return vxmr::capture::capture_window(t.window, CaptureMode::kBackground, frame, &report);
  };
  vxmr::capture::Captured report = vxmr::capture::Captured::kFromWindow;
  ASSERT_TRUE(capture(report));
  if (report != vxmr::capture::Captured::kFromScreen)
    GTEST_SKIP() << "the window draws itself here; the screen is never asked";
  EXPECT_NE(report, vxmr::capture::Captured::kHidden);

  // A plain X server draws a transparent window opaque; Windows leaves it out.
  SetWindowLongW(t.window, GWL_EXSTYLE, GetWindowLongW(t.window, GWL_EXSTYLE) | WS_EX_LAYERED);
  SetLayeredWindowAttributes(t.window, 0, 0, LWA_ALPHA);
  vxmr::capture::assume_screen_hides_transparent_windows(false);
  EXPECT_TRUE(capture(report)) << "fully transparent, where the screen still shows it";
  vxmr::capture::assume_screen_hides_transparent_windows(true);
  EXPECT_FALSE(capture(report)) << "fully transparent, where the screen leaves it out";
  EXPECT_EQ(report, vxmr::capture::Captured::kHidden);
  vxmr::capture::assume_screen_hides_transparent_windows(std::nullopt);
  SetLayeredWindowAttributes(t.window, 0, 255, LWA_ALPHA);
  EXPECT_TRUE(capture(report)) << "opaque again";

  RECT r{};
  GetWindowRect(t.window, &r);
  HWND cover = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"STATIC", L"cover", WS_POPUP | WS_VISIBLE,
                               r.left + 50, r.top + 40, 60, 40, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(cover, nullptr);
  EXPECT_FALSE(capture(report)) << "covered in the middle";
  EXPECT_EQ(report, vxmr::capture::Captured::kHidden);
  DestroyWindow(cover);
  EXPECT_TRUE(capture(report)) << "uncovered";
  PostMessageW(t.window, WM_CLOSE, 0, 0);
}

// A window of this process that takes a while to draw itself when asked to.
LRESULT CALLBACK slow_drawing_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_PRINT) {
    Sleep(60);
    RECT r;
    GetClientRect(w, &r);
    HBRUSH b = CreateSolidBrush(kSpot);
    FillRect(reinterpret_cast<HDC>(wp), &r, b);
    DeleteObject(b);
    return 0;
  }
  if (m == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(w, m, wp, lp);
}

// The task loop and a routine capture the game window at the same moment:
// a capture in progress is no hung window, and both get their frame.
TEST(Capture, TwoThreadsCapturingOneWindowBothGetAFrame) {
  std::atomic<HWND> window{nullptr};
  std::thread owner([&] {
    window = create_popup(slow_drawing_proc, L"VxmrSlowDrawing", WS_VISIBLE, {400, 300, 80, 60});
    pump_messages();
  });
  ASSERT_TRUE(vxmr::wintest::wait_until([&] { return window.load() != nullptr; }, vxmr::testing::kEventBound));
  std::atomic<int> frames{0}, misses{0};
  auto capture_often = [&] {
    for (int i = 0; i < 8; ++i) {
      vxmr::scan::Image frame;
      vxmr::capture::Captured report = vxmr::capture::Captured::kFromWindow;
      if (vxmr::capture::capture_window(window, vxmr::capture::CaptureMode::kBackground, frame, &report) &&
          frame.width() == 80 && report != vxmr::capture::Captured::kFromScreen) {
        frames.fetch_add(1);
      } else {
        misses.fetch_add(1);
      }
    }
  };
  std::thread loop(capture_often), routine(capture_often);
  loop.join();
  routine.join();
  EXPECT_EQ(misses.load(), 0) << "expected every capture to get the window's own frame, got " << frames.load()
                              << " of 16";
  PostMessageW(window, WM_CLOSE, 0, 0);
  owner.join();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && std::wstring(argv[1]) == L"--target") return run_target(argv[2], false);
  if (argc == 3 && std::wstring(argv[1]) == L"--hung-target") return run_target(argv[2], true);
  int gargc = 1;
  char arg0[] = "engine_win_tests";
  char* gargv[] = {arg0, nullptr};
  ::testing::InitGoogleTest(&gargc, gargv);
  return RUN_ALL_TESTS();
}
