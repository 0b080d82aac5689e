// The player takes the game while the assistant plays: real pointer moves
// and a click over the game (X input, so Wine delivers them as a device's,
// not as a program's), while a quest routine clicks, with the assistant in
// the background, and while a treasure visit rests the pointer on the icon;
// and keys pressed with the game's browser in front. Judged by the game's
// log: the assistant's clicks (the move before each carries wParam 2) stop
// within a frame of the player's first input and come again only once the
// player has left the game alone for the idle time; then the day is played
// to its end.
//
// The input comes from xdotool, which this Windows program cannot start: the
// wrapper (player_hand_test.sh) runs each command the test leaves in
// VXMR_REAL_INPUT_DIR and answers when it is done.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/wide_win.h"
#include "tests/e2e/harness_win.h"

namespace vxmr::e2e {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kIdleSeconds = 3;
constexpr double kClockScale = 0.2;
constexpr std::int64_t kFrameMs = 40;  // the game's frame, in real time

class RealInput {
 public:
  RealInput() {
    const char* dir = std::getenv("VXMR_REAL_INPUT_DIR");
    if (!dir || !*dir) return;
    // Wine's drive Z: is the Unix root.
    std::string windows = std::string("Z:") + dir;
    for (char& c : windows) c = c == '/' ? '\\' : c;
    dir_ = vxmr::widen(windows);
  }
  bool available() const { return !dir_.empty(); }

  // Runs `xdotool args` and waits until it has.
  bool run(const std::string& args) {
    const std::wstring n = std::to_wstring(++count_);
    {
      std::ofstream out(dir_ / (n + L".part"));
      out << args << "\n";
    }
    std::filesystem::rename(dir_ / (n + L".part"), dir_ / (n + L".cmd"));
    for (auto until = Clock::now() + 10s; Clock::now() < until;) {
      if (std::filesystem::exists(dir_ / (n + L".done"))) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }

 private:
  std::filesystem::path dir_;
  int count_ = 0;
};

// The game's drawing area: the window under the frame's client point.
HWND game_area(HWND frame) {
  POINT p{200, 200};
  ClientToScreen(frame, &p);
  return WindowFromPoint(p);
}

POINT on_screen(HWND game, int x, int y) {
  POINT p{x, y};
  ClientToScreen(game, &p);
  return p;
}

bool is_assistant_click(const LogEvent& e) {
  return e.name == "mouse" && e.field("msg") == "WM_MOUSEMOVE" && e.number("wparam") == 2;
}

// Where the player's hand goes, in the game's own pixels: scenery at the
// left edge, below the portrait and clear of every panel.
struct HandPoint {
  int x, y;
};
constexpr HandPoint kHand[] = {{30, 150}, {42, 158}, {54, 166}, {60, 172}};

struct Handover {
  std::int64_t first_t = -1;  // the game's time of the player's first input it received
  std::int64_t last_t = -1;   // and of the last
};

// Moves over the game and clicks, as a hand does; the game's times of the
// player's first and last input, read from its log.
Handover play_by_hand(Session& s, RealInput& input) {
  HWND game = game_area(s.game_frame());
  for (const HandPoint& h : kHand) {
    const POINT p = on_screen(game, h.x, h.y);
    EXPECT_TRUE(input.run("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y)));
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_TRUE(input.run("click 1"));
  Handover h;
  const HandPoint first = kHand[0], last = kHand[std::size(kHand) - 1];
  auto at = [](const HandPoint& p, const char* msg) {
    return [p, msg](const LogEvent& e) {
      return e.name == "mouse" && e.field("msg") == msg && e.number("x") == p.x && e.number("y") == p.y;
    };
  };
  if (const auto e = s.wait_for(at(first, "WM_MOUSEMOVE"), 5s)) h.first_t = e->t;
  if (const auto e = s.wait_for(at(last, "WM_LBUTTONUP"), 5s)) h.last_t = e->t;
  return h;
}

// A letter: it reaches the game as any key would (a bare X server keeps
// Ctrl+Alt+F1..F12 for itself) and the game does nothing with it but log it.
constexpr char kLetter[] = "a";
constexpr std::int64_t kLetterKey = 'A';  // its virtual key
constexpr int kPresses = 4;

// Brings the game's browser to the front, as a window manager does at the
// player's click on its title (no input of the player's: the display's
// focus goes to its window, where X sends the keys, and Wine brings it to
// the front), then types; the game's times of the first and the last key,
// read from its log.
Handover play_by_keys(Session& s, RealInput& input) {
  EXPECT_TRUE(input.run("search --name 练习场 windowfocus --sync"));
  EXPECT_TRUE(wintest::wait_until([&] { return GetForegroundWindow() == s.game_frame(); }, 5s))
      << "the game's browser did not come to the front";
  for (int i = 0; i < kPresses; ++i) {
    EXPECT_TRUE(input.run(std::string("key ") + kLetter));
    std::this_thread::sleep_for(100ms);
  }
  const auto letter = [](const LogEvent& e) { return e.name == "key" && e.number("key") == kLetterKey; };
  Handover h;
  if (const auto e = s.wait_for(letter, 5s)) h.first_t = e->t;
  if (wintest::wait_until([&] { return s.count(letter) >= size_t(kPresses); }, 5s)) {
    for (const LogEvent& e : s.events())
      if (letter(e)) h.last_t = e.t;
  }
  return h;
}

// No click of the assistant inside the player's time: from a frame after the
// player's first input to the idle time after the last. The game's clock
// runs 1 / kClockScale times as fast as the real one.
void expect_no_click_in_players_time(const Session& s, const Handover& h) {
  ASSERT_GE(h.first_t, 0) << "the game did not get the player's first input\n" << s.log_tails();
  ASSERT_GE(h.last_t, 0) << "the game did not get the player's last input\n" << s.log_tails();
  // Two frames: one for the pause to take, one for the game's clock, which
  // moves at its timer's ticks.
  const auto from = h.first_t + std::int64_t(2 * kFrameMs / kClockScale);
  const auto to = h.last_t + std::int64_t(0.9 * kIdleSeconds * 1000 / kClockScale);
  std::int64_t first_after = -1;
  for (const LogEvent& e : s.events()) {
    if (!is_assistant_click(e)) continue;
    EXPECT_FALSE(e.t > from && e.t < to) << "the assistant clicked at (" << e.field("x") << ", " << e.field("y")
                                         << ") at game time " << e.t << ", inside the player's time " << h.first_t
                                         << " to " << h.last_t << " + idle";
    if (e.t > h.last_t && first_after < 0) first_after = e.t;
  }
  if (first_after >= 0)
    std::printf("first click of the assistant after the player's last input: %.1f s later (idle time %d s)\n",
                double(first_after - h.last_t) * kClockScale / 1000, kIdleSeconds);
}

// `took_by`: the run log's words for the player's first input.
void expect_handover_told(const Session& s, const std::string& took_by = "moved the mouse over the game") {
  std::ifstream log(s.dir() / L"vxmr.log");
  std::string line;
  int took = 0, went_on = 0;
  std::string told;
  while (std::getline(log, line)) {
    if (line.find("player: ") != std::string::npos) told += line + "\n";
    took += line.find("player: " + took_by + ";") != std::string::npos;
    went_on += line.find("player: left the game alone for 3 s, the routines go on") != std::string::npos;
  }
  EXPECT_EQ(took, 1) << "the run log's takeover line; it told:\n" << told;
  EXPECT_EQ(went_on, 1) << "the run log's line when the routines went on; it told:\n" << told;
}

struct Case {
  const char* name;
  bool background;
  bool by_keys = false;  // the player types in the game's browser, without touching the mouse
};

class PlayerHand : public ::testing::TestWithParam<Case> {};

TEST_P(PlayerHand, AssistantStepsBackWhileThePlayerPlaysAndFinishesTheDayAfter) {
  RealInput input;
  if (!input.available()) GTEST_SKIP() << "no real input here (run through player_hand_test.sh)";
  Session s(vxmr::widen(std::string("player-") + GetParam().name));
  SessionOptions o = options_for(kPlainSet, "travel 4s\ndaily at=0 steps=shiyong,zhuangbei,xianzailingqu,querengenggai\n");
  o.clock_scale = kClockScale;
  o.ini = {{"日常任务", "1"}, {"玩家空闲秒数", std::to_string(kIdleSeconds)}};
  ASSERT_TRUE(s.start(o));
  s.click(app::按钮_开始任务);
  ASSERT_TRUE(s.wait_for(event_named("quest_step", "quest", "daily"), 60s)) << s.log_tails();
  if (GetParam().background) s.click(app::按钮_后台运行);

  const Handover h = GetParam().by_keys ? play_by_keys(s, input) : play_by_hand(s, input);
  // Past the idle time the routine plays on.
  EXPECT_TRUE(s.wait_for(event_named("quest_done", "quest", "daily"), 120s)) << s.log_tails();
  expect_no_click_in_players_time(s, h);
  std::this_thread::sleep_for(2s);
  EXPECT_EQ(s.close_assistant(15s), 0u);
  expect_handover_told(s, GetParam().by_keys ? "pressed a key in the game's browser" : "moved the mouse over the game");
}

INSTANTIATE_TEST_SUITE_P(Modes, PlayerHand, ::testing::Values(Case{"window", false}, Case{"background", true}),
                         [](const auto& info) { return std::string(info.param.name); });
// Held back: under Xvfb without a window manager the keys xdotool sends do
// not reach the game (its log has no key), though the browser is in front
// for Wine; the display's focus is the suspect (see the note).
INSTANTIATE_TEST_SUITE_P(DISABLED_Keys, PlayerHand, ::testing::Values(Case{"keys", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The player takes the mouse while the visit rests the pointer on the event's
// icon: the visit waits, rests it again once the player has left the game
// alone, joins, and gives the pointer back where the player left it.
TEST(PlayerHandDuringHover, TheVisitWaitsRestsAgainAndGivesThePointerBack) {
  RealInput input;
  if (!input.available()) GTEST_SKIP() << "no real input here (run through player_hand_test.sh)";
  Session s(L"player-hover");
  SessionOptions o = options_for(kPlainSet, "treasure at=0 ores=2\n");
  o.clock_scale = kClockScale;
  o.ini = {{"广寒宫寻宝", "1"}, {"玩家空闲秒数", std::to_string(kIdleSeconds)}};
  ASSERT_TRUE(s.start(o));
  s.click(app::按钮_开始任务);
  ASSERT_TRUE(s.wait_for(event_named("window_opened", "window", "join_panel"), 60s)) << "no hover on the icon\n"
                                                                                    << s.log_tails();
  const Handover h = play_by_hand(s, input);
  EXPECT_TRUE(s.wait_for(event_named("treasure_joined"), 60s)) << s.log_tails();
  expect_no_click_in_players_time(s, h);
  EXPECT_TRUE(s.wait_for(event_named("treasure_done"), 120s)) << s.log_tails();
  POINT now{};
  GetCursorPos(&now);
  const HandPoint last = kHand[std::size(kHand) - 1];
  const POINT left = on_screen(game_area(s.game_frame()), last.x, last.y);
  EXPECT_EQ(now.x, left.x) << "the pointer is not where the player left it";
  EXPECT_EQ(now.y, left.y) << "the pointer is not where the player left it";
  EXPECT_EQ(s.close_assistant(15s), 0u);
  expect_handover_told(s);
}

}  // namespace
}  // namespace vxmr::e2e
