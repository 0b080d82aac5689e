// The game's session breaks while the tasks run in the background: the
// assistant brings it back by the step that answers each break, tells it,
// and plays what the game offers after it; where nothing brings it back (the
// network never returns), it ends the tasks cleanly, keeps a picture of
// what it saw, names it in the run log and shows a balloon. Each case waits
// for the events of the game's log and the lines of the assistant's, never
// for a time.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/window_layout.h"
#include "base/file_path.h"
#include "base/wide_win.h"
#include "tests/e2e/harness_win.h"

namespace vxmr::e2e {
namespace {

using namespace std::chrono_literals;

constexpr wchar_t kGameTitle[] = L"Vexmoor 练习场";
// A quest offered well after each break is over.
constexpr std::int64_t kSecondQuestMs = 150000;

struct Break {
  const char* name;
  const char* statement;  // the break, 40 s into the world
  const char* game_end;   // the game's event that ends it (none: the ladder is spent)
  const char* told;       // the run log's outcome
};

std::string run_log_text(const Session& s) {
  std::ifstream in(s.dir() / L"vxmr.log", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The first line of the run log that holds `words`, once one does.
std::optional<std::string> wait_for_line(const Session& s, const std::string& words, std::chrono::milliseconds bound) {
  std::optional<std::string> hit;
  wintest::wait_until(
      [&] {
        std::istringstream lines(run_log_text(s));
        for (std::string line; std::getline(lines, line);)
          if (line.find(words) != std::string::npos) return bool(hit = line);
        return false;
      },
      bound);
  return hit;
}

bool transparent(HWND w) {
  BYTE alpha = 255;
  DWORD flags = 0;
  return (GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_LAYERED) && GetLayeredWindowAttributes(w, nullptr, &alpha, &flags) &&
         (flags & LWA_ALPHA) && alpha == 0;
}

// A game brought back: told as its step, and the quest offered after it is
// played. The browser the game is in now (a browser opened anew replaced the
// one that closed) is out of sight in the background, and the tray's click
// brings that one back.
void expect_recovered(Session& s, const Break& b) {
  ASSERT_TRUE(s.wait_for(b.game_end, 120s)) << "the game was not brought back";
  EXPECT_TRUE(wait_for_line(s, std::string("outcome: ") + b.told, 30s)) << "not told as \"" << b.told << "\"";
  EXPECT_TRUE(s.wait_for([](const LogEvent& e) { return e.name == "quest_done" && e.t > kSecondQuestMs; }, 120s))
      << "the quest offered after the break was not played";
  const HWND browser = FindWindowW(nullptr, kGameTitle);
  ASSERT_TRUE(browser);
  EXPECT_TRUE(transparent(browser)) << "the browser shows while the assistant is in the background";
  PostMessageW(s.assistant(), WM_APP + 1, 1, WM_LBUTTONUP);  // the tray's restoring click
  EXPECT_TRUE(wintest::wait_until([&] { return !transparent(browser); }, 10s)) << "the tray did not bring it back";
  s.click(app::按钮_开始任务);  // stop
  EXPECT_EQ(s.caption(app::按钮_开始任务), vxmr::widen(app::kStartCaption));
}

// A spent ladder: the tasks end by themselves, the give-up names its
// picture, which is there, and the balloon says why.
void expect_given_up(Session& s) {
  const auto given_up = wait_for_line(s, "give-up: recovery-failed", 300s);
  ASSERT_TRUE(given_up) << "the recovery did not give up";
  EXPECT_TRUE(wintest::wait_until(
      [&] { return s.caption(app::按钮_开始任务) == vxmr::widen(app::kStartCaption); }, 30s))
      << "the tasks did not end";
  const auto named = given_up->find("; picture ");
  ASSERT_NE(named, std::string::npos) << *given_up;
  std::string file = given_up->substr(named + 10);
  while (!file.empty() && (file.back() == '\r' || file.back() == ' ')) file.pop_back();
  EXPECT_TRUE(std::filesystem::exists(s.dir() / utf8_path(file))) << file;
  EXPECT_TRUE(wait_for_line(s, "tray: balloon shown", 30s)) << "no balloon";
}

class Recovery : public ::testing::TestWithParam<Break> {};

TEST_P(Recovery, TheBreakIsBroughtBackOrTheTasksEndAndSaySo) {
  const Break& b = GetParam();
  Session s(L"recovery-" + vxmr::widen(b.name));
  SessionOptions o;
  o.scenario = "look plain\ndaily at=0 steps=shiyong\ndaily at=" + std::to_string(kSecondQuestMs / 1000) +
               "s steps=querengenggai\n" + b.statement + "\n";
  o.ini = {{"日常任务", "1"}};
  o.game_as_browser = true;  // a browser that closed is launched again
  ASSERT_TRUE(s.start(o));
  s.click(app::按钮_后台运行);  // unattended: the tasks start, everything out of sight
  ASSERT_EQ(s.caption(app::按钮_开始任务), vxmr::widen(app::kStopCaption));
  ASSERT_TRUE(s.wait_for("quest_done", 60s)) << "the quest before the break was not played";

  if (*b.game_end) {
    expect_recovered(s, b);
  } else {
    expect_given_up(s);
  }
  EXPECT_EQ(s.close_assistant(15s), 0u) << "the assistant did not end cleanly";
  EXPECT_EQ(day_lines(s.dir() / L"vxmr.log"), 1) << "the day's line once, at the stop";
}

INSTANTIATE_TEST_SUITE_P(
    Breaks, Recovery,
    ::testing::Values(Break{"lost_connection", "disconnect at=40s lasts=5s", "reconnected", "recovered: reconnected"},
                      Break{"failed_page", "page_error at=40s", "page_reloaded", "recovered: page reloaded"},
                      Break{"entry_screen", "logout at=40s", "entered", "recovered: entered the game again"},
                      Break{"closed_browser", "browser_closes at=40s", "browser_reopened", "recovered: browser reopened"},
                      Break{"network_never_back", "disconnect at=40s lasts=24h", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vxmr::e2e
