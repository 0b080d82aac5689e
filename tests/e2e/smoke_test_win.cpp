// The first end-to-end run: a player ticks the daily quests, presses start,
// and the assistant plays the practice game's daily quest to its end.
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "app/settings.h"
#include "base/wide_win.h"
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
  EXPECT_EQ(s.caption(app::按钮_开始任务), vxmr::widen(app::kStopCaption));

  auto done = s.wait_for(event_named("quest_done", "quest", "daily"), 90s);
  ASSERT_TRUE(done) << "the daily quest was not finished";

  const auto stop_at = std::chrono::steady_clock::now();
  s.click(app::按钮_开始任务);  // stop: returns once the workers are gone
  std::printf("stop returned after %lld ms\n",
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - stop_at)
                                         .count()));
  EXPECT_EQ(s.caption(app::按钮_开始任务), vxmr::widen(app::kStartCaption));
  const size_t clicks_at_stop = s.count("mouse");
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(s.count("mouse"), clicks_at_stop) << "no click may arrive after stop";

  EXPECT_EQ(s.close_assistant(15s), 0u);
}

}  // namespace
}  // namespace vxmr::e2e

namespace vxmr::e2e {
namespace {

TEST(EndToEnd, ClosingTheWindowWhileRunningEndsTheProcessPromptly) {
  Session s(L"close-running");
  SessionOptions o;
  o.scenario = "look plain\ndaily at=0 steps=shiyong,zhuangbei,xianzailingqu,querengenggai\n";
  o.ini = {{"日常任务", "1"}, {"一键升级", "1"}};
  ASSERT_TRUE(s.start(o));
  s.click(app::按钮_开始任务);
  ASSERT_TRUE(s.wait_for("quest_travel", 60s)) << "the daily quest did not start";

  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(s.close_assistant(10s), 0u);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
  std::printf("closed while running: the process ended after %lld ms\n", static_cast<long long>(took.count()));
  EXPECT_LT(took, 5s);
  const size_t clicks = s.count("mouse");
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(s.count("mouse"), clicks) << "no click after the process ended";
}

}  // namespace
}  // namespace vxmr::e2e
