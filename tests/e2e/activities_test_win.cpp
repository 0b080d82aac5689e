// Each activity played to its end on the practice game, by the real program
// driven through its own window, with the plain image set (the practice game
// drawn plain, Windows 7 reported) and the _xp set (drawn xp, Windows 10).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <thread>

#include "app/settings.h"
#include "base/wide_win.h"
#include "tests/e2e/harness_win.h"

namespace vxmr::e2e {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Starts the game on `scenario` in the image set and the assistant with
// `settings`, and presses start.
bool start_playing(Session& s, const ImageSet& set, const std::string& scenario,
                   std::map<std::string, std::string> settings) {
  SessionOptions o = options_for(set, scenario);
  o.ini = std::move(settings);
  if (!s.start(o)) return false;
  s.click(app::按钮_开始任务);
  if (s.caption(app::按钮_开始任务) == vxmr::widen(app::kStopCaption)) return true;
  std::printf("start did not take\n%s", s.log_tails().c_str());
  return false;
}

// Waits for an event that pred matches, within what is left of `until`.
bool seen(const Session& s, const EventMatch& pred, Clock::time_point until) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
  if (s.wait_for(pred, std::max(left, 0ms))) return true;
  // Under CI the session's folder goes with the test: the first miss of a
  // session shows how its logs end.
  static std::filesystem::path told;
  if (told != s.dir()) std::printf("%s", s.log_tails().c_str());
  told = s.dir();
  return false;
}

// After the assistant has closed: its run log and its record of runs tell
// each outcome as often as the game's log has it happen, and the run log ends
// with the day's line.
void expect_outcomes_told(const Session& s) {
  const RunRecords record = read_run_records(s.dir() / L"vxmr-history.csv");
  EXPECT_TRUE(record.read) << "no record of runs";
  for (const OutcomeRow& r : outcomes_against_game(s.dir() / L"vxmr.log", s.events())) {
    EXPECT_EQ(r.told, r.happened) << "\"" << r.outcome << "\" in the run log against " << r.game_words
                                  << " in the game's";
    EXPECT_EQ(record.sum(r.heading), r.happened) << "\"" << r.heading << "\" in the record of runs against "
                                                 << r.game_words << " in the game's log";
  }
  EXPECT_TRUE(has_day_line(s.dir() / L"vxmr.log")) << "no day line at the stop";
}

class Activities : public ::testing::TestWithParam<ImageSet> {
 protected:
  static std::wstring name(const wchar_t* activity) { return activity + vxmr::widen(GetParam().name); }
};

// Stop in the middle of the main quest, no click after stop returns, start
// again: both quests are played to their end.
TEST_P(Activities, QuestsPlayOnAfterAStopInTheMiddle) {
  Session s(name(L"quests-"));
  ASSERT_TRUE(start_playing(s, GetParam(),
                            "daily at=0 steps=shiyong,zhuangbei\n"
                            "main at=0 steps=wancheng,shiyong2,jixu,kaiqi\n",
                            {{"日常任务", "1"}, {"一键升级", "1"}}));
  const auto until = Clock::now() + 150s;

  ASSERT_TRUE(seen(s, event_named("quest_step", "quest", "main"), until)) << "no main quest step was played";
  const auto stop_at = Clock::now();
  s.click(app::按钮_开始任务);
  const auto stop_ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - stop_at).count();
  std::printf("[%s] stop in the middle of the main quest returned after %lld ms\n", GetParam().name,
              static_cast<long long>(stop_ms));
  EXPECT_EQ(s.caption(app::按钮_开始任务), vxmr::widen(app::kStartCaption));
  const size_t clicks_at_stop = s.clicks();
  std::this_thread::sleep_for(1500ms);  // more than the longest pause of a step, at this clock
  EXPECT_EQ(s.clicks(), clicks_at_stop) << "a click arrived after stop returned";

  s.click(app::按钮_开始任务);
  EXPECT_EQ(s.caption(app::按钮_开始任务), vxmr::widen(app::kStopCaption));
  EXPECT_TRUE(seen(s, event_named("quest_done", "quest", "daily"), until)) << "the daily quest was not finished";
  EXPECT_TRUE(seen(s, event_named("quest_done", "quest", "main"), until)) << "the main quest was not finished";
  EXPECT_EQ(s.count(event_named("quest_step", "quest", "main")), 4u);
  EXPECT_EQ(s.close_assistant(15s), 0u);
}

// Potions bought with every shop window closed again, a revival, and the
// skills upgraded with the panel closed, all by the upkeep of a running
// quest routine before its quest is even offered.
TEST_P(Activities, UpkeepBuysPotionsRevivesAndUpgradesSkills) {
  Session s(name(L"upkeep-"));
  ASSERT_TRUE(start_playing(s, GetParam(),
                            "potions at=0 windows=3\n"
                            "death at=15s\n"
                            "skills at=25s upgrades=5\n"
                            "daily at=50s steps=querengenggai\n",
                            {{"日常任务", "1"}, {"升级技能", "1"}}));
  const auto until = Clock::now() + 120s;

  EXPECT_TRUE(seen(s, event_named("potions_bought"), until)) << "no potions bought";
  for (const char* window : {"shop", "bag", "receipt"}) {
    EXPECT_TRUE(seen(s, event_named("window_closed", "window", window), until)) << "the " << window << " stayed open";
  }
  EXPECT_TRUE(seen(s, event_named("revived"), until)) << "the character was not revived";
  EXPECT_TRUE(seen(s, event_named("skill_upgraded", "left", "0"), until)) << "not every skill upgrade was made";
  EXPECT_EQ(s.count(event_named("skill_upgraded")), 5u);
  EXPECT_TRUE(seen(s, event_named("window_closed", "window", "skill_panel"), until)) << "the skill panel stayed open";
  EXPECT_TRUE(seen(s, event_named("quest_done", "quest", "daily"), until)) << "the daily quest was not finished";
  // A quest is told finished once its marker has left the tracker on two
  // looks after its last step: give the routine those looks.
  std::this_thread::sleep_for(2s);
  EXPECT_EQ(s.close_assistant(15s), 0u);
  expect_outcomes_told(s);
}

// The treasure hunt ticked only when its event opens, while the daily quest
// runs: the task loop creates the visit at its next cycle, and the visit
// registers, joins, gathers the ore, leaves and closes the banner.
TEST_P(Activities, TreasureHuntTickedWhileRunningIsVisitedToItsEnd) {
  Session s(name(L"treasure-"));
  ASSERT_TRUE(start_playing(s, GetParam(), "daily at=0 steps=shiyong\ntreasure at=5s ores=2\n", {{"日常任务", "1"}}));
  const auto until = Clock::now() + 180s;

  ASSERT_TRUE(seen(s, event_named("treasure_open"), until));
  s.click(app::选择框_广寒宫寻宝);
  ASSERT_TRUE(s.checked(app::选择框_广寒宫寻宝));
  const auto ticked = Clock::now();

  EXPECT_TRUE(seen(s, event_named("treasure_registered"), until)) << "the large join button was not clicked";
  EXPECT_TRUE(seen(s, event_named("treasure_joined"), until)) << "the treasure area was not entered";
  EXPECT_TRUE(seen(s, event_named("ore_gathered", "gathered", "2"), until)) << "the ore was not gathered";
  EXPECT_TRUE(seen(s, event_named("treasure_left", "complete", "true"), until)) << "the treasure area was not left";
  EXPECT_TRUE(seen(s, event_named("treasure_done"), until)) << "the banner was not closed";
  const double took_s = std::chrono::duration<double>(Clock::now() - ticked).count();
  std::printf("[%s] treasure visit: %.1f s from the tick to the banner closed\n", GetParam().name, took_s);
  EXPECT_TRUE(seen(s, event_named("quest_done", "quest", "daily"), until)) << "the daily quest was not finished";
  // A quest is told finished once its marker has left the tracker on two
  // looks after its last step: give the routine those looks.
  std::this_thread::sleep_for(2s);
  EXPECT_EQ(s.close_assistant(15s), 0u);
  expect_outcomes_told(s);
}

// The character dies again and again while the treasure hunt is visited
// (every 20 s of game time, so at every step of the visit: while joining,
// between the digs, while leaving). The visit has each death answered, joins,
// gathers, leaves and closes the banner; then the daily quest plays on.
TEST(ActivitiesAroundDeaths, ATreasureVisitMeetingDeathsIsRevivedAndFinished) {
  Session s(L"treasure-deaths");
  ASSERT_TRUE(start_playing(s, kPlainSet,
                            "treasure at=0 ores=2\n"
                            "death at=5s every=20s until=150s\n"
                            "daily at=0 steps=shiyong\n",
                            {{"日常任务", "1"}, {"广寒宫寻宝", "1"}}));
  const auto until = Clock::now() + 150s;
  EXPECT_TRUE(seen(s, event_named("treasure_joined"), until)) << "the treasure area was not entered";
  EXPECT_TRUE(seen(s, event_named("treasure_done"), until)) << "the visit was not finished";
  EXPECT_TRUE(seen(s, event_named("quest_done", "quest", "daily"), until)) << "the daily quest did not go on";
  const size_t died = s.count("died"), revived = s.count("revived");
  std::printf("deaths during the visit and the quest: %zu, revivals %zu\n", died, revived);
  EXPECT_GE(died, 2u);
  EXPECT_GE(revived + 1, died) << "a death was left unanswered";
  EXPECT_EQ(s.count("skipped"), 0u) << "a death fell due while the last one was unanswered";
  EXPECT_EQ(s.close_assistant(15s), 0u);
}

// Everything moved within its area and a noisy ground, in the xp look: the
// quest, the potions and the skills are still played to their end. One quest
// routine only: two running at once (before the task loop has a marker to
// choose by) each run their own upkeep, and one's skill check may use up a
// close step of the other's potion call.
TEST(ActivitiesMoved, QuestAndUpkeepWithEveryElementMovedAndANoisyGround) {
  Session s(L"moved-xp");
  ASSERT_TRUE(start_playing(s, kXpSet,
                            "placement random\nseed 17\nnoise 30\n"
                            "daily at=0 steps=querengenggai,shiyong\n"
                            "potions at=40s windows=3\n"
                            "skills at=40s upgrades=2\n",
                            {{"日常任务", "1"}, {"升级技能", "1"}}));
  const auto deadline = 120s;
  EXPECT_TRUE(s.wait_for(event_named("quest_done", "quest", "daily"), deadline)) << s.log_tails();
  EXPECT_TRUE(s.wait_for(event_named("potions_bought"), deadline));
  EXPECT_TRUE(s.wait_for(event_named("skill_upgraded", "left", "0"), deadline));
  for (const char* window : {"shop", "bag", "receipt", "skill_panel"}) {
    EXPECT_TRUE(s.wait_for(event_named("window_closed", "window", window), deadline)) << "the " << window << " stayed open";
  }
  EXPECT_EQ(s.close_assistant(15s), 0u);
}

// The game starts with its HUD covered: the character lies dead under a
// death screen, and neither 变强 nor 任务 shows. The assistant takes the
// scale from the window's size, revives, and plays the daily quest, at 100 %
// and zoomed to 125 % (a game wider than the browser beside the assistant:
// the part that shows is played).
TEST(ActivitiesCovered, ACoveredStartIsUncoveredAndPlayedAtEachZoom) {
  for (const char* zoom : {"", "zoom 125\n"}) {
    SCOPED_TRACE(*zoom ? zoom : "100 %");
    Session s(*zoom ? L"covered-zoom125" : L"covered-100");
    ASSERT_TRUE(start_playing(s, kPlainSet, std::string(zoom) + "death at=0 hud=hidden\ndaily at=0 steps=shiyong\n",
                              {{"日常任务", "1"}}));
    const auto until = Clock::now() + 90s;
    EXPECT_TRUE(seen(s, event_named("revived"), until)) << "the character was not revived";
    EXPECT_TRUE(seen(s, event_named("quest_done", "quest", "daily"), until)) << "the daily quest was not finished";
    EXPECT_EQ(s.close_assistant(15s), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(ImageSets, Activities, ::testing::Values(kPlainSet, kXpSet),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vxmr::e2e
