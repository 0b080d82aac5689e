// Every flow of the world, completed by exactly the assistant's steps
// (RoutinePlayer), in every look and placement variant.
#include <gtest/gtest.h>

#include "routine_player.h"
#include "world_test_support.h"

namespace vxmr::sim::testing {
namespace {

// Collects the key's text from every event with this name, in the order all() yields them. Tests
// can then compare the sequence of values, such as which step buttons were pressed, rather than
// only a count.
std::vector<std::string> field_of(const EventRecorder& log, std::string_view name, std::string_view key) {
  std::vector<std::string> out;
  for (const Event* e : all(log, name)) out.push_back(e->text(key));
  return out;
}

// The loop checks quest_done before each cycle, so no cycle runs after the quest ends. A flow that
// stalls stops at 40 cycles and fails the expectations below instead of hanging. Each daily_cycle
// makes at most one click on the joined step names, so four steps need at least four cycles.
TEST(Routines, DailyQuestCompletesByDailyCycles) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.label);
    EventRecorder log;
    auto w = make_world(std::string(v.settings) + "daily at=0 steps=shiyong,zhuangbei,xianzailingqu,querengenggai\n", log);
    RoutinePlayer player(*w);
    for (int cycle = 0; cycle < 40 && count(log, "quest_done") == 0; ++cycle) player.daily_cycle();

    EXPECT_EQ(count(log, "quest_done"), 1);
    // The order must match the scenario's steps list. The combined search in daily_cycle takes
    // whichever step button is topmost, so a wrong order here means the world showed a later
    // step's button first.
    EXPECT_EQ(field_of(log, "quest_step", "button"),
              (std::vector<std::string>{"shiyong", "zhuangbei", "xianzailingqu", "querengenggai"}));
    EXPECT_EQ(count(log, "quest_travel"), 4) << "one walk per step";
    EXPECT_FALSE(element(w->visible_elements(), "日")) << "marker left the tracker";
    EXPECT_TRUE(open_windows(log).empty());
  }
}

// One list serves as both the steps= value and the expected order of quest_step buttons. Its eight
// names are exactly the ones main_cycle joins into its search.
TEST(Routines, MainQuestCompletesByMainCycles) {
  const std::vector<std::string> steps = {"wancheng", "shiyong", "shiyong2",   "zhuangbei",
                                          "kaiqi",    "jixu",    "huodezuoji", "shenjiangboss"};
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.label);
    EventRecorder log;
    auto w = make_world(std::string(v.settings) +
                            "main at=0 steps=wancheng,shiyong,shiyong2,zhuangbei,kaiqi,jixu,huodezuoji,shenjiangboss\n",
                        log);
    RoutinePlayer player(*w);
    // Sixty cycles bound the eight-step quest. Stopping on the first quest_done means a second one
    // could only come from the world, not from extra cycles.
    for (int cycle = 0; cycle < 60 && count(log, "quest_done") == 0; ++cycle) player.main_cycle();

    EXPECT_EQ(count(log, "quest_done"), 1);
    EXPECT_EQ(field_of(log, "quest_step", "button"), steps);
    EXPECT_FALSE(element(w->visible_elements(), "主"));
  }
}

TEST(Routines, TreasureHuntVisitGathersLeavesAndClosesTheBanner) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.label);
    EventRecorder log;
    auto w = make_world(std::string(v.settings) + "treasure at=0 ores=3\n", log);
    RoutinePlayer player(*w);
    EXPECT_TRUE(player.treasure_hunt());

    EXPECT_EQ(count(log, "treasure_registered"), 1);
    EXPECT_EQ(count(log, "treasure_joined"), 1);
    EXPECT_EQ(count(log, "ore_gathered"), 3);
    // Three ores times five clicks per ore gives 15.
    EXPECT_EQ(count(log, "ore_dig"), 15) << "every one of the five clicks per ore digs once";
    EXPECT_EQ(count(log, "treasure_done"), 1);
    // ASSERT rather than EXPECT, so the [0] below is never taken on an empty list. std::get throws
    // if the "complete" field is not a bool.
    ASSERT_EQ(count(log, "treasure_left"), 1);
    EXPECT_EQ(std::get<bool>(*all(log, "treasure_left")[0]->find("complete")), true);
    EXPECT_TRUE(open_windows(log).empty()) << "banner, join panel and claim pop-ups all closed";
    EXPECT_FALSE(player.find("guanghangongxunbaokaiqi|tuichubaozang", player.full())) << "no treasure cue left";
  }
}

TEST(Routines, TreasureHuntWithoutClaimPopupsAndWithMoreOre) {
  EventRecorder log;
  // The only test with a fixed seed and claim=off. It also uses more ores than the six names
  // treasure_hunt cycles through.
  auto w = make_world("placement random\nseed 5\ntreasure at=0 ores=7 claim=off\n", log);
  RoutinePlayer player(*w);
  EXPECT_TRUE(player.treasure_hunt());
  EXPECT_EQ(count(log, "ore_gathered"), 7);
  EXPECT_EQ(count(log, "treasure_done"), 1);
  // With claim=off, no opened window may be a popup. All window_opened events are checked, not
  // just a count.
  for (const Event* e : all(log, "window_opened")) EXPECT_NE(e->text("window"), "popup");
}

TEST(Routines, PotionPurchaseClosesEveryWindowItOpened) {
  for (const Variant& v : kVariants)
    for (int windows = 1; windows <= 3; ++windows) {
      SCOPED_TRACE(std::string(v.label) + ", windows " + std::to_string(windows));
      EventRecorder log;
      auto w = make_world(std::string(v.settings) + "potions at=0 windows=" + std::to_string(windows) + "\n", log);
      RoutinePlayer(*w).buy_potions();
      EXPECT_EQ(count(log, "potions_bought"), 1);
      EXPECT_EQ(count(log, "window_opened"), windows + 1) << "prompt plus the stacked windows";
      EXPECT_TRUE(open_windows(log).empty());
    }
}

// The banner's close button is the last close a topmost-first search meets,
// so upkeep closes its own windows and leaves the banner alone.
TEST(Routines, UpkeepWindowsCloseBeforeTheBanner) {
  for (const char* look : {"plain", "xp"})
    for (int seed = 0; seed <= 30; ++seed) {
      SCOPED_TRACE(std::string(look) + ", seed " + std::to_string(seed));
      EventRecorder log;
      auto w = make_world(std::string("look ") + look + (seed ? "\nplacement random\nseed " + std::to_string(seed) : "") +
                              "\ntreasure at=0\npotions at=0\nskills at=0 upgrades=3\n",
                          log);
      RoutinePlayer player(*w);
      player.run_upkeep(true);
      player.run_upkeep(true);  // a second round: panel opened and closed by the band close
      EXPECT_EQ(open_windows(log), (std::vector<std::string>{"banner"}));
      // Three upgrades in all across two rounds. The second round finds no hint and takes
      // upgrade_skills' band-close path by the "jineng" heading.
      EXPECT_EQ(count(log, "skill_upgraded"), 3);
    }
}

TEST(Routines, ReviveLetsTheQuestGoOn) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.label);
    EventRecorder log;
    // Deaths at 1200 ms and 4000 ms. Every daily_cycle begins with run_upkeep, which calls
    // revive_in_town, so each death is answered in the next cycle.
    auto w = make_world(std::string(v.settings) + "daily at=0 steps=shiyong,zhuangbei,xianzailingqu,querengenggai\ndeath at=1200\ndeath at=4000\n", log);
    RoutinePlayer player(*w);
    for (int cycle = 0; cycle < 40 && count(log, "quest_done") == 0; ++cycle) player.daily_cycle();
    EXPECT_EQ(count(log, "died"), 2);
    EXPECT_EQ(count(log, "revived"), 2);
    EXPECT_EQ(count(log, "quest_done"), 1);
  }
}

TEST(Routines, SkillUpgradeSpendsEveryUpgradeAndClosesThePanel) {
  struct Case {
    int upgrades;
    int passes_expected;  // hint clicks: each pass clicks at most four buttons
  };
  // Each pass clicks at most four buttons, so the passes are the upgrades divided by four, rounded
  // up. For example, 9 gives 4 + 4 + 1, which is 3 passes. With 0 upgrades no hint shows, and the
  // panel is closed by the band close with no hint click.
  const Case cases[] = {{0, 0}, {1, 1}, {4, 1}, {5, 2}, {9, 3}};
  for (const Variant& v : kVariants)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(v.label) + ", upgrades " + std::to_string(c.upgrades));
      EventRecorder log;
      auto w = make_world(std::string(v.settings) + "skills at=0 upgrades=" + std::to_string(c.upgrades) + "\n", log);
      RoutinePlayer(*w).upgrade_skills();
      EXPECT_EQ(count(log, "skill_upgraded"), c.upgrades);
      int hint_clicks = 0;
      // The comparison gives a bool, which adds 1 or 0, counting only clicks whose target is
      // "hint".
      for (const Event* e : all(log, "click")) hint_clicks += e->text("target") == "hint";
      EXPECT_EQ(hint_clicks, c.passes_expected);
      EXPECT_EQ(count(log, "window_opened"), 1);
      EXPECT_TRUE(open_windows(log).empty());
    }
}

// All happenings in one run, interleaved the way the task loop would: daily
// cycles, then main cycles, with the treasure hunt in between, upkeep with
// skills on.
TEST(Routines, EverythingInOneRun) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.label);
    EventRecorder log;
    // Potions at 2 s and 40 s, skills at 1 s and 30 s, and one death at 5 s. These lead to the
    // totals below: 2 purchases, 5 + 2 = 7 upgrades and 1 revive.
    auto w = make_world(std::string(v.settings) +
                            "daily at=0 steps=shiyong,xianzailingqu\n"
                            "main at=0 steps=wancheng,jixu,shiyong2\n"
                            "treasure at=3s\n"
                            "potions at=2s\npotions at=40s windows=2\n"
                            "death at=5s\n"
                            "skills at=1s upgrades=5\nskills at=30s upgrades=2\n",
                        log);
    RoutinePlayer player(*w);
    for (int cycle = 0; cycle < 12; ++cycle) player.daily_cycle(true);
    EXPECT_TRUE(player.treasure_hunt());
    // quest_done counts both quests together, so this loop ends once two have been recorded. That
    // includes any daily completion from the first twelve cycles.
    for (int cycle = 0; cycle < 40 && count(log, "quest_done") < 2; ++cycle) player.main_cycle(true);
    for (int cycle = 0; cycle < 4; ++cycle) player.daily_cycle(true);

    EXPECT_EQ(count(log, "quest_done"), 2);
    EXPECT_EQ(count(log, "treasure_done"), 1);
    EXPECT_EQ(count(log, "potions_bought"), 2);
    EXPECT_EQ(count(log, "revived"), 1);
    EXPECT_EQ(count(log, "skill_upgraded"), 7);
    EXPECT_TRUE(open_windows(log).empty());
  }
}

}  // namespace
}  // namespace vxmr::sim::testing
