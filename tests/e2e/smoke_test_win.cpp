// The first end-to-end run: a player ticks the daily quests, presses start,
// and the assistant plays the practice game's daily quest to its end. The
// game keeps its strip of the day meanwhile (--strip): once the game has
// closed, the file is a whole PNG of the quest's two moments side by side.
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "app/settings.h"
#include "base/wide_win.h"
#include "sim/day_strip.h"
#include "sim/scenario.h"
#include "tests/e2e/harness_win.h"
#include "tests/win/support/win_test_support.h"

namespace vxmr::e2e {
namespace {

using namespace std::chrono_literals;

// The size a PNG's header states, or 0 x 0 when the bytes are no PNG.
std::pair<std::uint32_t, std::uint32_t> png_size(const std::string& bytes) {
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  if (bytes.size() < 24 || bytes.compare(0, 8, kSignature, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0) return {0, 0};
  auto be32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  return {be32(16), be32(20)};
}

TEST(EndToEnd, DailyQuestPlayedToItsEndThenStopped) {
  Session s(L"smoke");
  SessionOptions o;
  o.scenario = "look plain\ndaily at=0 steps=shiyong,zhuangbei\n";
  o.strip = s.dir() / L"day.png";
  ASSERT_TRUE(s.start(o));

  s.click(app::选择框_日常任务);
  ASSERT_TRUE(s.checked(app::选择框_日常任务));
  s.click(app::按钮_开始任务);
  EXPECT_EQ(s.caption(app::按钮_开始任务), vxmr::widen(app::kStopCaption));

  auto done = s.wait_for(event_named("quest_done", "quest", "daily"), 90s);
  ASSERT_TRUE(done) << "the daily quest was not finished\n" << s.log_tails();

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

  s.close_game();
  const sim::Scenario defaults;
  std::vector<sim::StripFrame> two(2);
  for (sim::StripFrame& f : two) {
    f.picture = scan::Image(defaults.width / sim::kStripShrink, defaults.height / sim::kStripShrink);
    f.moments = {{0, "日常任务", sim::Turn::Started}};
  }
  const sim::StripLayout expected = sim::strip_layout(two);
  const auto [width, height] = png_size(wintest::read_file(o.strip));
  EXPECT_EQ(width, std::uint32_t(expected.width)) << "the strip: a PNG two frames wide";
  EXPECT_EQ(height, std::uint32_t(expected.height)) << "the strip: one row";
  EXPECT_FALSE(std::filesystem::exists(o.strip.wstring() + L".part")) << "the picture was moved into place";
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
