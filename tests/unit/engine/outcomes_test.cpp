// The outcome lines and the day's counts; the pacing of give-up pictures and
// balloons; the bounds of the pictures' folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/routines/give_ups.h"
#include "engine/core/outcomes.h"
#include "tests/support/log_lines.h"

namespace vxmr::engine {
namespace {

using testing::LogLines;

TEST(Outcomes, EachIsOneLineAndCountedUntilTheNextStart) {
  LogLines log;
  reset_day_counts();
  report_outcome(Outcome::kQuestStep, "领取奖励");
  report_outcome(Outcome::kQuestFinished);
  report_outcome(Outcome::kOreGathered, "青铜矿");
  report_outcome(Outcome::kOreGathered, "铁矿");
  report_outcome(Outcome::kRevived);
  count_give_up();
  for (int i = 0; i < 3; ++i) count_capture(capture::Captured::kFromWindow);
  count_capture(capture::Captured::kFromScreen);

  ASSERT_EQ(log.lines().size(), 5u);
  EXPECT_EQ(log.lines()[0], "outcome: quest step answered (领取奖励)");
  EXPECT_EQ(log.lines()[1], "outcome: quest finished");
  EXPECT_EQ(log.lines()[2], "outcome: ore gathered (青铜矿)");
  const DayCounts day = day_counts();
  EXPECT_EQ(day.of(Outcome::kOreGathered), 2u);
  EXPECT_EQ(day_line(day),
            "day: quests 1 (steps 1), treasure 0 joined, 0 completed, 0 left early, ore 2, potions 0, revivals 1, "
            "skills 0 (panels closed 0); recovered 0 (reconnected 0, entered 0, reloaded 0, reopened 0); give-ups 1; "
            "captures 4: 25 % from the screen, 0 % without a frame");
  EXPECT_EQ(day_in_short(day), "任务1 矿2 复活1 放弃1");

  report_outcome(Outcome::kPageReloaded);
  report_outcome(Outcome::kReconnected);
  EXPECT_EQ(log.lines().back(), "outcome: recovered: reconnected");
  EXPECT_NE(day_line(day_counts()).find("; recovered 2 (reconnected 1, entered 0, reloaded 1, reopened 0); "),
            std::string::npos);
  EXPECT_EQ(day_in_short(day_counts()), "任务1 矿2 复活1 恢复2 放弃1");

  reset_day_counts();
  EXPECT_EQ(day_in_short(day_counts()), "");
  EXPECT_NE(day_line(day_counts()).find("captures 0: 0 % from the screen"), std::string::npos);
}

// A day the player took the game says how often and for how long; a day
// without keeps its line as it was.
TEST(Outcomes, HandoversAreToldOnlyOnADayThePlayerCame) {
  reset_day_counts();
  EXPECT_EQ(day_line(day_counts()).find("handovers"), std::string::npos);
  count_handover(60400);
  count_handover(35000);
  EXPECT_EQ(day_counts().handovers, 2u);
  const std::string line = day_line(day_counts());
  EXPECT_EQ(line.substr(line.find("; handovers")), "; handovers 2 (the player's 95 s)");
  EXPECT_EQ(day_in_short(day_counts()), "让手2");
  reset_day_counts();
}

TEST(GiveUpPacer, PicturesEveryTenMinutesPerKindAndBalloonsAfterAnHourOfRepeats) {
  constexpr std::int64_t kMin = 60 * 1000;
  struct Step {
    GiveUp kind;
    std::int64_t at_min;
    bool picture, balloon;
  } steps[] = {
      {GiveUp::kNoWayIn, 0, true, false},          // the first of its kind
      {GiveUp::kNoWayIn, 5, false, false},         // within ten minutes
      {GiveUp::kStepNeverShown, 6, true, false},   // another kind has its own pace
      {GiveUp::kNoWayIn, 10, true, false},
      {GiveUp::kNoWayIn, 35, true, false},
      {GiveUp::kNoWayIn, 60, true, true},          // repeated for an hour
      {GiveUp::kNoWayIn, 65, false, false},        // at most once an hour
      {GiveUp::kNoWayIn, 90, true, false},
      {GiveUp::kNoWayIn, 120, true, true},
      {GiveUp::kStepNeverShown, 100, true, false}, // 94 minutes apart: a new run of repeats
      {GiveUp::kStepNeverShown, 125, true, false},
      {GiveUp::kStepNeverShown, 150, true, false},
      {GiveUp::kStepNeverShown, 160, true, true},   // a run from 100 with no gap of half an hour
  };
  GiveUpPacer pacer;
  for (const auto& s : steps) {
    const auto d = pacer.on_give_up(s.kind, s.at_min * kMin);
    EXPECT_EQ(d.picture, s.picture) << give_up_name(s.kind) << " at " << s.at_min << " min";
    EXPECT_EQ(d.balloon, s.balloon) << give_up_name(s.kind) << " at " << s.at_min << " min";
  }
}

TEST(GiveUpPictures, TheOldestGoFirstWhenTheFolderHoldsTooManyOrTooMuch) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("vxmr-shots-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  auto write = [&](const std::string& name, std::size_t bytes) { std::ofstream(folder / name, std::ios::binary) << std::string(bytes, 'x'); };
  for (int i = 0; i < 6; ++i) write(picture_name(GiveUp::kNoWayIn, 1'800'000'000 + i * 60), 100);
  write("notes.txt", 10'000);  // not a picture: never touched

  prune_pictures(folder, 4, 1'000'000);  // too many
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(folder)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  ASSERT_EQ(left.size(), 5u);
  EXPECT_EQ(left[0], picture_name(GiveUp::kNoWayIn, 1'800'000'000 + 2 * 60));
  EXPECT_EQ(left[4], "notes.txt");

  prune_pictures(folder, 50, 250);  // too much: two of 100 bytes fit
  std::size_t pictures = 0;
  for (const auto& e : fs::directory_iterator(folder)) pictures += e.path().extension() == ".png";
  EXPECT_EQ(pictures, 2u);
  EXPECT_TRUE(fs::exists(folder / picture_name(GiveUp::kNoWayIn, 1'800'000'000 + 5 * 60)));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace vxmr::engine
