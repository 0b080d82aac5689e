// The run under way: when its row is due, the give-ups it has to tell, and
// the picture a message names.
#include "app/run_keeper.h"

#include <gtest/gtest.h>

namespace vxmr::app {
namespace {

LocalSeconds at(int hour, int minute) { return local_seconds(2026, 12, 17, hour, minute, 0); }

engine::DayCounts counts(std::uint64_t quests, std::uint64_t give_ups = 0) {
  engine::DayCounts c;
  c.outcomes[size_t(engine::Outcome::kQuestFinished)] = quests;
  c.give_ups = give_ups;
  return c;
}

TEST(RunKeeper, WritesARowAtStartEveryHourAndAtTheEnd) {
  RunKeeper keeper;
  EXPECT_EQ(keeper.hourly(at(3, 0), counts(0)), std::nullopt) << "no run, no row";
  const RunRecord first = keeper.start(at(3, 0));
  EXPECT_EQ(first.how, RunEnd::kRunning);
  EXPECT_EQ(keeper.hourly(at(3, 59), counts(2)), std::nullopt);
  const auto hour = keeper.hourly(at(4, 0), counts(2));
  ASSERT_TRUE(hour);
  EXPECT_EQ(hour->end, at(4, 0));
  EXPECT_EQ(hour->counts.of(engine::Outcome::kQuestFinished), 2u);
  EXPECT_EQ(keeper.hourly(at(4, 30), counts(3)), std::nullopt);
  // The clock set back: the hour counts from there, no row at once, none lost.
  EXPECT_EQ(keeper.hourly(at(2, 0), counts(3)), std::nullopt);
  EXPECT_EQ(keeper.hourly(at(2, 59), counts(3)), std::nullopt);
  EXPECT_TRUE(keeper.hourly(at(3, 0), counts(3)));
  const auto last = keeper.end(at(3, 10), RunEnd::kSchedule, counts(4));
  ASSERT_TRUE(last);
  EXPECT_EQ(last->start, at(3, 0));
  EXPECT_EQ(last->how, RunEnd::kSchedule);
  EXPECT_EQ(last->counts.of(engine::Outcome::kQuestFinished), 4u);
  EXPECT_FALSE(keeper.end(at(3, 11), RunEnd::kPlayer, counts(4))) << "ended once";
}

TEST(RunKeeper, TellsEachGiveUpOnceAndNoneFromAnEarlierRun) {
  RunKeeper keeper;
  EXPECT_EQ(keeper.new_give_ups(counts(0, 2)), 0u);
  keeper.start(at(3, 0));
  EXPECT_EQ(keeper.new_give_ups(counts(0, 0)), 0u);
  EXPECT_EQ(keeper.new_give_ups(counts(0, 2)), 2u);
  EXPECT_EQ(keeper.new_give_ups(counts(0, 2)), 0u);
  EXPECT_EQ(keeper.new_give_ups(counts(0, 3)), 1u);
  keeper.start(at(5, 0));  // the counts start again with the run
  EXPECT_EQ(keeper.new_give_ups(counts(0, 1)), 1u);
  EXPECT_EQ(give_up_title(1), "vxmr：有任务放弃");
  EXPECT_EQ(give_up_title(3), "vxmr：3 次放弃");
  EXPECT_EQ(end_title(RunEnd::kStopKey), "vxmr：运行结束（停止热键）");
}

TEST(RunKeeper, NamesTheNewestPictureOfTheRun) {
  const std::vector<std::string> names = {"20261217-025959-no-way-in.png", "20261217-031000-no-cues.png",
                                          "20261217-030500-step-never-shown.png", "notes.txt", "2026121-bad.png"};
  EXPECT_EQ(newest_picture(names, at(3, 0)), "20261217-031000-no-cues.png");
  EXPECT_EQ(newest_picture(names, at(3, 11)), "");
  EXPECT_EQ(newest_picture({}, at(3, 0)), "");
}

}  // namespace
}  // namespace vxmr::app
