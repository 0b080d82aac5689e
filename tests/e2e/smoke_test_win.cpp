// The first end-to-end run: a player ticks the daily quests, presses start,
// and the assistant plays the practice game's daily quest to its end.
#include <gtest/gtest.h>

#include <thread>

#include "app/settings.h"
#include "app/wide_win.h"
#include "tests/e2e/harness_win.h"

namespace vxmr::e2e {
namespace {

using namespace std::chrono_literals;

TEST(EndToEnd, DailyQuestPlayedToItsEndThenStopped) {
  Session s(L"smoke");
  SessionOptions o;
  o.scenario = "look plain\ndaily at=0 steps=shiyong,zhuangbei\n";
  ASSERT_TRUE(s.start(o));

  s.click(app::选择框_日常任务);
  ASSERT_TRUE(s.checked(app::选择框_日常任务));
  s.click(app::按钮_开始任务);
  EXPECT_EQ(s.caption(app::按钮_开始任务), app::widen(app::kStopCaption));

  auto done = s.wait_for([](const LogEvent& e) { return e.name == "quest_done" && e.field("quest") == "daily"; }, 90s);
  ASSERT_TRUE(done) << "the daily quest was not finished";

  s.click(app::按钮_开始任务);  // stop: returns once the workers are gone
  EXPECT_EQ(s.caption(app::按钮_开始任务), app::widen(app::kStartCaption));
  const size_t clicks_at_stop = s.count("mouse");
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(s.count("mouse"), clicks_at_stop) << "no click may arrive after stop";

  EXPECT_EQ(s.close_assistant(15s), 0u);
}

}  // namespace
}  // namespace vxmr::e2e
