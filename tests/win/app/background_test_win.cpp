// Background mode against a real browser stand-in: the practice game,
// started by the assistant as its browser at start-up.
#include <windows.h>

#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include <thread>

#include "app/window_layout.h"
#include "base/text_codec.h"
#include "base/wide_win.h"
#include "tests/e2e/harness_win.h"
#include "tests/win/support/win_test_support.h"

namespace vxmr::app {
namespace {

using namespace std::chrono_literals;
using e2e::Session;
using e2e::SessionOptions;

// What the assistant's own query would answer: the button is hidden while
// the window is owned by one of the program's "HideTaskbar" windows.
bool taskbar_button_hidden(HWND w) {
  HWND owner = reinterpret_cast<HWND>(GetWindowLongPtrW(w, GWLP_HWNDPARENT));
  return owner && GetWindowLongW(owner, GWL_EXSTYLE) == 0x180 && GetWindowLongW(owner, GWL_STYLE) == 0x4C00000;
}

struct Alpha {
  bool layered;
  BYTE alpha;
};
Alpha alpha_of(HWND w) {
  Alpha a{(GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_LAYERED) != 0, 255};
  COLORREF key;
  DWORD flags = 0;
  if (a.layered && GetLayeredWindowAttributes(w, &key, &a.alpha, &flags) && !(flags & LWA_ALPHA)) a.alpha = 255;
  return a;
}

TEST(Background, StartUpOpensTheGameAsBrowserAndTheTrayBringsItBack) {
  Session s(L"background");
  SessionOptions o;
  o.scenario = "look plain\ndaily at=0 steps=shiyong,zhuangbei\n";
  o.ini = {{"日常任务", "1"}};
  o.game_as_browser = true;
  o.clock_scale = 1;  // start-up's two seconds are what a starting browser gets to come to the front
  ASSERT_TRUE(s.start(o));

  // Start-up opened the game with the vendor address and docked it.
  auto opened = s.wait_for("url_opened", 10s);
  ASSERT_TRUE(opened);
  const std::string url = opened->field("url");
  EXPECT_EQ(url.rfind("http://127.0.0.1:9/?time=", 0), 0u) << url;
  EXPECT_EQ(url.size() - url.rfind("&port=hh&game=vxmr"), std::string("&port=hh&game=vxmr").size()) << url;
  ASSERT_TRUE(wintest::wait_until([&] { return wintest::window_rect(s.game_frame()).left == -20; }, 10s));
  const RECT r = wintest::window_rect(s.game_frame());
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXSCREEN) - 160);

  // The browser's own extended styles survive its transparency.
  const LONG own_styles = GetWindowLongW(s.game_frame(), GWL_EXSTYLE) | WS_EX_ACCEPTFILES;
  SetWindowLongW(s.game_frame(), GWL_EXSTYLE, own_styles);

  // The background button: tasks start first, then everything goes out of sight.
  s.click(按钮_后台运行);
  EXPECT_EQ(s.caption(按钮_开始任务), widen(kStopCaption));
  EXPECT_FALSE(IsWindowVisible(s.assistant()));
  EXPECT_TRUE(taskbar_button_hidden(s.game_frame()));
  const Alpha hidden = alpha_of(s.game_frame());
  EXPECT_TRUE(hidden.layered);
  EXPECT_EQ(hidden.alpha, 0);
  EXPECT_TRUE(IsWindowVisible(s.game_frame())) << "transparent, never hidden";
  EXPECT_EQ(GetWindowLongW(s.game_frame(), GWL_EXSTYLE) & own_styles, own_styles) << "the browser lost its own styles";

  // The game keeps receiving the routines' clicks while its browser is transparent.
  EXPECT_TRUE(s.wait_for([](const e2e::LogEvent& e) { return e.name == "quest_done" && e.field("quest") == "daily"; },
                         60s))
      << "the daily quest was not played in the background";
  EXPECT_EQ(alpha_of(s.game_frame()).alpha, 0);
  EXPECT_FALSE(IsWindowVisible(s.assistant()));

  // A click on the tray icon restores all of it.
  PostMessageW(s.assistant(), WM_APP + 1, 1, WM_LBUTTONUP);
  // Its last step gives the task-bar button back.
  ASSERT_TRUE(wintest::wait_until([&] { return !taskbar_button_hidden(s.game_frame()); }, 5s));
  EXPECT_TRUE(IsWindowVisible(s.assistant()));
  EXPECT_EQ(alpha_of(s.game_frame()).alpha, 255);
  EXPECT_EQ(GetWindowLongW(s.game_frame(), GWL_EXSTYLE) & own_styles, own_styles) << "restored without its own styles";

  // Another action only docks the browser again.
  MoveWindow(s.game_frame(), 100, 100, 500, 400, TRUE);
  PostMessageW(s.assistant(), WM_APP + 1, 1, WM_RBUTTONUP);
  ASSERT_TRUE(wintest::wait_until([&] { return wintest::window_rect(s.game_frame()).left == -20; }, 5s));
  EXPECT_TRUE(IsWindowVisible(s.assistant()));

  // The watcher sends a minimised browser to the background, restored and transparent.
  ShowWindow(s.game_frame(), SW_MINIMIZE);
  // Its last step shows the tray icon after hiding the assistant and the button.
  ASSERT_TRUE(wintest::wait_until([&] { return !IsWindowVisible(s.assistant()); }, 10s));
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(IsIconic(s.game_frame()));
  EXPECT_EQ(alpha_of(s.game_frame()).alpha, 0);
  EXPECT_TRUE(taskbar_button_hidden(s.game_frame()));

  PostMessageW(s.assistant(), WM_APP + 1, 1, WM_LBUTTONUP);
  ASSERT_TRUE(wintest::wait_until([&] { return IsWindowVisible(s.assistant()) != 0; }, 5s));
  EXPECT_EQ(s.close_assistant(15s), 0u);
}

// Presses Ctrl+Alt+F12 (or another F key) as a keyboard would: the system
// hands it to whoever registered it, whichever window is in front.
// Presses the keys in order and lets them go in reverse.
void press_keys(std::initializer_list<WORD> keys) {
  std::vector<INPUT> in(2 * keys.size());
  std::size_t i = 0;
  for (WORD key : keys) {
    INPUT& down = in[i];
    INPUT& up = in[in.size() - 1 - i];
    down.type = up.type = INPUT_KEYBOARD;
    down.ki.wVk = up.ki.wVk = key;
    up.ki.dwFlags = KEYEVENTF_KEYUP;
    ++i;
  }
  SendInput(UINT(in.size()), in.data(), sizeof(INPUT));
}

void press_stop_key() { press_keys({VK_CONTROL, VK_MENU, VK_F12}); }

// The stop key stops the tasks while another program's window is in front
// and the assistant is hidden in the tray, and the run log says so. It also
// brings the game and the assistant back, as the tray's click does: a game
// left transparent would be out of the player's sight.
TEST(Background, TheStopKeyStopsTheTasksFromAnywhere) {
  Session s(L"stop-key");
  SessionOptions o;
  o.scenario = "look plain\ndaily at=0 steps=shiyong,zhuangbei\n";
  o.ini = {{"日常任务", "1"}};
  ASSERT_TRUE(s.start(o));
  s.click(按钮_后台运行);
  ASSERT_EQ(s.caption(按钮_开始任务), widen(kStopCaption));
  ASSERT_FALSE(IsWindowVisible(s.assistant()));

  // A window of this test in front of everything, holding the focus.
  HWND spy = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"spy", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  SetForegroundWindow(spy);
  SetFocus(spy);
  ASSERT_TRUE(wintest::wait_until([&] { return GetForegroundWindow() == spy; }, 5s));

  press_stop_key();
  EXPECT_TRUE(wintest::wait_until([&] { return s.caption(按钮_开始任务) == widen(kStartCaption); }, 5s))
      << "the tasks did not stop";
  EXPECT_TRUE(wintest::wait_until(
      [&] { return wintest::read_file(s.dir() / L"vxmr.log").find("stop key pressed") != std::string::npos; }, 5s));
  EXPECT_TRUE(wintest::wait_until([&] { return IsWindowVisible(s.assistant()) != 0; }, 5s)) << "the assistant stayed hidden";
  EXPECT_EQ(alpha_of(s.game_frame()).alpha, 255) << "the game stayed transparent";
  EXPECT_TRUE(wintest::wait_until([&] { return !taskbar_button_hidden(s.game_frame()); }, 5s))
      << "the game's task-bar button stayed hidden";
  DestroyWindow(spy);
  EXPECT_EQ(s.close_assistant(15s), 0u);
}

// The stop key is read again at every start of the tasks: an edit of
// vxmr.ini while the program runs takes effect without a restart.
TEST(Background, AStopKeyEditedInTheSettingsFileTakesEffectAtTheNextStart) {
  Session s(L"stop-key-edit");
  SessionOptions o;
  o.scenario = "look plain\ndaily at=0 steps=shiyong,zhuangbei\n";
  o.ini = {{"日常任务", "1"}};
  ASSERT_TRUE(s.start(o));
  s.click(按钮_开始任务);
  s.click(按钮_开始任务);
  ASSERT_EQ(s.caption(按钮_开始任务), widen(kStartCaption));
  // The player edits the file (code page 936, one section): the key goes
  // below the section's other keys.
  const auto ini = s.dir() / L"vxmr.ini";
  std::string text = wintest::read_file(ini);
  ASSERT_NE(text.find("[option]"), std::string::npos);
  if (!text.empty() && text.back() != '\n') text += "\r\n";
  // A letter, not another function key: an X server may keep Ctrl+Alt with
  // a function key for itself.
  wintest::write_file(ini, text + utf8_to_cp936("停止热键").value() + "=Ctrl+Shift+K\r\n");

  s.click(按钮_开始任务);
  ASSERT_EQ(s.caption(按钮_开始任务), widen(kStopCaption));
  EXPECT_TRUE(wintest::wait_until(
      [&] { return wintest::read_file(s.dir() / L"vxmr.log").find("stop key: Ctrl+Shift+K\r") != std::string::npos ||
                   wintest::read_file(s.dir() / L"vxmr.log").find("stop key: Ctrl+Shift+K\n") != std::string::npos; },
      5s))
      << "the edited key was not taken up whole\n" << s.log_tails();
  press_keys({VK_CONTROL, VK_SHIFT, 'K'});
  EXPECT_TRUE(wintest::wait_until([&] { return s.caption(按钮_开始任务) == widen(kStartCaption); }, 5s))
      << "the edited key did not stop the tasks";
  EXPECT_EQ(s.close_assistant(15s), 0u);
}

}  // namespace
}  // namespace vxmr::app
