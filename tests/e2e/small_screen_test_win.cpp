// A browser zoom that makes the game wider than the browser's page on a
// small screen: the page cuts the game off at the docked assistant. The
// assistant says which part cannot be seen and what would help, and plays
// what can be seen (frames from the screen keep the cut-off part black
// rather than take the assistant's own pixels for the game's).
#include <gtest/gtest.h>

#include <string>

#include "base/wide_win.h"
#include "tests/e2e/harness_win.h"
#include "tests/win/support/win_test_support.h"

namespace vxmr::e2e {
namespace {

using namespace std::chrono_literals;

TEST(SmallScreen, AGameCutOffByThePageIsSaidAndWhatShowsIsPlayed) {
  Session s(L"small-screen");
  SessionOptions o;
  // At 125 % the game is 1250 px wide; the default 1280 px display leaves
  // the browser 1120 px beside the assistant.
  o.scenario = "look plain\nzoom 125\ndaily at=0 steps=shiyong\n";
  ASSERT_TRUE(s.start(o));
  s.click(app::选择框_日常任务);
  s.click(app::按钮_开始任务);

  auto done = s.wait_for(event_named("quest_done", "quest", "daily"), 120s);
  EXPECT_TRUE(done) << "the daily quest was not finished\n" << s.log_tails();
  s.click(app::按钮_开始任务);
  EXPECT_EQ(s.close_assistant(15s), 0u);

  const std::string log = wintest::read_file(s.dir() / L"vxmr.log");
  EXPECT_NE(log.find("screen: the game cannot be seen whole: the right "), std::string::npos) << s.log_tails();
  EXPECT_NE(log.find("a lower zoom in the browser or a larger screen would show all of it"), std::string::npos);
  EXPECT_EQ(log.find("the left "), std::string::npos) << "the docked browser's edge past the screen is no part hidden";
}

}  // namespace
}  // namespace vxmr::e2e
