// Happenings that recur (every= and until=): each instance starts on time,
// a repeat never stacks on its line's unfinished instance, and the log lets
// a reader pair every start with its finish.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "routine_player.h"
#include "world_test_support.h"

namespace vxmr::sim::testing {
namespace {

constexpr Ms kMin = 60000;
constexpr Ms kHour = 60 * kMin;

// Quests of a kind offered and not yet done.
int held(const EventRecorder& log, std::string_view kind) {
  int n = 0;
  for (const Event& e : log.events())
    if (e.text("quest") == kind) n += e.name == "quest_offered" ? 1 : e.name == "quest_done" ? -1 : 0;
  return n;
}

// One round of everything the assistant's tasks would do now: upkeep with
// skills, each held quest to its end, and a treasure visit for each banner.
void play_round(RoutinePlayer& player, const EventRecorder& log) {
  player.run_upkeep(true);
  for (int cycle = 0; cycle < 40 && held(log, "daily") > 0; ++cycle) player.daily_cycle(true);
  for (int cycle = 0; cycle < 60 && held(log, "main") > 0; ++cycle) player.main_cycle(true);
  for (int visit = 0; visit < 3 && player.find("guanghangongxunbaokaiqi|tuichubaozang", player.full()); ++visit)
    player.treasure_hunt();
}

// Plays a round at every whole step of the clock before `until`, and lets
// the clock run on to it.
void play_until(World& w, const EventRecorder& log, Ms until, Ms step) {
  RoutinePlayer player(w);
  for (Ms t = 0; t < until; t += step) {
    if (w.now() < t) w.advance(t - w.now());
    play_round(player, log);
  }
  if (w.now() < until) w.advance(until - w.now());
}

std::vector<std::int64_t> numbers(const EventRecorder& log, std::string_view name, std::string_view key) {
  std::vector<std::int64_t> out;
  for (const Event* e : all(log, name)) out.push_back(e->number(key));
  return out;
}

TEST(Recurrence, EveryHappeningComesBackEachPeriodUntilItsEnd) {
  struct Case {
    const char* line;
    const char* start;     // the event that starts an instance
    std::vector<Ms> times;  // when instances start within the two hours played
    const char* finish;    // the event that finishes one
    int finishes_each;
  };
  const Case cases[] = {
      {"daily at=10m every=30m until=100m steps=shiyong,zhuangbei", "quest_offered", {10 * kMin, 40 * kMin, 70 * kMin},
       "quest_done", 1},
      {"main at=0 every=45m steps=wancheng,jixu", "quest_offered", {0, 45 * kMin, 90 * kMin}, "quest_done", 1},
      {"treasure at=5m every=1h ores=1", "treasure_open", {5 * kMin, 65 * kMin}, "treasure_done", 1},
      {"potions at=0 every=20m until=1h windows=2", "potions_low", {0, 20 * kMin, 40 * kMin}, "potions_bought", 1},
      {"death at=1m every=25m", "died", {1 * kMin, 26 * kMin, 51 * kMin, 76 * kMin, 101 * kMin}, "revived", 1},
      {"skills at=30m every=1h upgrades=2", "skills_available", {30 * kMin, 90 * kMin}, "skill_upgraded", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EventRecorder log;
    auto w = make_world(std::string(c.line) + "\n", log);
    play_until(*w, log, 2 * kHour, kMin);

    std::vector<Ms> times;
    for (const Event* e : all(log, c.start)) times.push_back(e->t);
    EXPECT_EQ(times, c.times);
    std::vector<std::int64_t> instances;
    for (std::size_t i = 1; i <= c.times.size(); ++i) instances.push_back(std::int64_t(i));
    EXPECT_EQ(numbers(log, c.start, "instance"), instances);
    EXPECT_EQ(numbers(log, c.start, "line"), std::vector<std::int64_t>(c.times.size(), 1));
    EXPECT_EQ(count(log, c.finish), int(c.times.size()) * c.finishes_each);
    EXPECT_EQ(count(log, "skipped"), 0);
    EXPECT_TRUE(open_windows(log).empty());
  }
}

// Each offer and each opening has an id of its own, and each is finished
// under that id: a reader pairs them without counting on their order.
TEST(Recurrence, EachInstanceIsFinishedUnderItsOwnId) {
  EventRecorder log;
  auto w = make_world(
      "daily at=0 every=20m until=2h steps=shiyong\n"
      "daily at=5m every=30m steps=zhuangbei,querengenggai\n"
      "main at=0 every=50m steps=jixu\n"
      "treasure at=10m every=40m ores=1 claim=off\n",
      log);
  play_until(*w, log, 2 * kHour, 5 * kMin);

  const auto offered = numbers(log, "quest_offered", "id");
  EXPECT_EQ(offered.size(), 6u + 4u + 3u);
  std::vector<std::int64_t> expected_ids;
  for (std::size_t i = 1; i <= offered.size(); ++i) expected_ids.push_back(std::int64_t(i));
  EXPECT_EQ(offered, expected_ids) << "a new id for every offer";
  auto done = numbers(log, "quest_done", "id");
  std::sort(done.begin(), done.end());
  EXPECT_EQ(done, offered);
  EXPECT_EQ(numbers(log, "treasure_open", "id"), (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(numbers(log, "treasure_done", "id"), (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(count(log, "skipped"), 0);
}

// Left alone, a happening's repeats fall due while its first instance is
// still unfinished: each is skipped and logged (skill points add up
// instead). Once the instance is finished, the next repeat starts anew.
TEST(Recurrence, ARepeatOfAnUnfinishedInstanceIsSkippedAndLogged) {
  struct Case {
    const char* line;
    const char* start;
    const char* happening;  // as a skipped event names it
    bool under_way;         // the skip names the unfinished instance's id
    int started_alone;      // instances started in 35 minutes without a player
  };
  const Case cases[] = {
      {"daily at=0 every=10m steps=shiyong", "quest_offered", "daily", true, 1},
      {"main at=0 every=10m steps=jixu", "quest_offered", "main", true, 1},
      {"treasure at=0 every=10m ores=1", "treasure_open", "treasure", true, 1},
      {"potions at=0 every=10m", "potions_low", "potions", false, 1},
      {"death at=0 every=10m", "died", "death", false, 1},
      {"skills at=0 every=10m upgrades=1", "skills_available", "", false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EventRecorder log;
    auto w = make_world(std::string(c.line) + "\n", log);
    w->advance(35 * kMin);
    EXPECT_EQ(count(log, c.start), c.started_alone);
    const auto skips = all(log, "skipped");
    ASSERT_EQ(int(skips.size()), 4 - c.started_alone);
    for (std::size_t i = 0; i < skips.size(); ++i) {
      EXPECT_EQ(skips[i]->t, Ms(i + 1) * 10 * kMin);
      EXPECT_EQ(skips[i]->text("happening"), c.happening);
      EXPECT_EQ(skips[i]->number("instance"), std::int64_t(i + 2));
      EXPECT_EQ(skips[i]->number("line"), 1);
      EXPECT_EQ(skips[i]->number("under_way"), c.under_way ? 1 : -1);
    }

    RoutinePlayer player(*w);
    play_round(player, log);
    w->advance(40 * kMin - w->now());
    ASSERT_EQ(count(log, c.start), c.started_alone + 1);
    const Event* next = all(log, c.start).back();
    EXPECT_EQ(next->t, 40 * kMin);
    EXPECT_EQ(next->number("instance"), 5);
    if (c.under_way) {
      EXPECT_EQ(next->number("id"), 2);
    }
  }
}

// One hunt at a time: another line's opening waits for the hunt under way
// and then opens, late, with the time it was due; the repeats of a line
// whose opening is under way or waiting are skipped rather than queued.
TEST(Recurrence, TreasureOpeningsWaitForTheHuntUnderWayWithoutPilingUp) {
  EventRecorder log;
  auto w = make_world("treasure at=0 every=1h ores=1\ntreasure at=30m every=1h ores=1\n", log);
  w->advance(3 * kHour + 30 * kMin);
  ASSERT_EQ(count(log, "treasure_open"), 1);
  EXPECT_EQ(numbers(log, "skipped", "line"), (std::vector<std::int64_t>{1, 2, 1, 2, 1, 2}));
  EXPECT_EQ(numbers(log, "skipped", "instance"), (std::vector<std::int64_t>{2, 2, 3, 3, 4, 4}));
  EXPECT_EQ(numbers(log, "skipped", "under_way"), (std::vector<std::int64_t>{1, -1, 1, -1, 1, -1}))
      << "only the hunt under way has an id";

  RoutinePlayer player(*w);
  EXPECT_TRUE(player.treasure_hunt());
  ASSERT_EQ(count(log, "treasure_open"), 2) << "the waiting opening follows the first hunt at once";
  const Event* late = all(log, "treasure_open")[1];
  EXPECT_EQ(late->number("line"), 2);
  EXPECT_EQ(late->number("due"), 30 * kMin);
  EXPECT_GT(late->t, 3 * kHour + 30 * kMin);

  EXPECT_TRUE(player.treasure_hunt());
  w->advance(4 * kHour - w->now());
  ASSERT_EQ(count(log, "treasure_open"), 3);
  EXPECT_EQ(all(log, "treasure_open")[2]->number("instance"), 5);
  EXPECT_EQ(numbers(log, "treasure_done", "id"), (std::vector<std::int64_t>{1, 2}));
}

// The day the soak plays (tests/e2e/scenarios/day.txt), in both looks, by a
// player that does a round of every task each five minutes: every instance
// is finished, none falls due on an unfinished one, and nothing stays open.
// So what the soak finds missing is the assistant's, not the day's.
TEST(Recurrence, TheSoakDayIsPlayedToItsEndInBothLooks) {
  std::ifstream in(std::string(VXMR_E2E_SCENARIO_DIR) + "/day.txt", std::ios::binary);
  ASSERT_TRUE(in) << "day.txt not found";
  // The game's own routine only: the breaks around it (a lost connection, a
  // failed page, the entry screen, a closed browser) are the assistant's to
  // bring back, and this player of the routine knows none of them.
  std::stringstream day;
  for (std::string line; std::getline(in, line);) {
    bool around_the_game = false;
    for (const char* kind : {"disconnect ", "page_error ", "logout ", "browser_closes "})
      around_the_game = around_the_game || line.rfind(kind, 0) == 0;
    if (!around_the_game) day << line << '\n';
  }
  for (const char* look : {"plain", "xp"}) {
    SCOPED_TRACE(look);
    EventRecorder log;
    auto w = make_world(std::string("look ") + look + "\n" + day.str(), log);
    play_until(*w, log, 24 * kHour, 5 * kMin);

    struct Pair {
      const char* start;
      const char* finish;
    };
    for (const Pair& p : {Pair{"quest_offered", "quest_done"}, Pair{"treasure_open", "treasure_done"},
                          Pair{"potions_low", "potions_bought"}, Pair{"died", "revived"}}) {
      EXPECT_GE(count(log, p.start), 2) << p.start << " recurs";
      EXPECT_EQ(count(log, p.finish), count(log, p.start)) << p.start;
    }
    for (const char* kind : {"daily", "main"}) {
      int offered = 0;
      for (const Event* e : all(log, "quest_offered")) offered += e->text("quest") == kind;
      EXPECT_GE(offered, 2) << kind << " recurs";
      EXPECT_EQ(held(log, kind), 0) << kind;
    }
    EXPECT_GE(count(log, "skills_available"), 2);
    ASSERT_GE(count(log, "skill_upgraded"), 1);
    const Event* last_upgrade = all(log, "skill_upgraded").back();
    EXPECT_EQ(last_upgrade->number("left"), 0);
    EXPECT_GE(last_upgrade->t, all(log, "skills_available").back()->t);
    EXPECT_EQ(count(log, "skipped"), 0);
    EXPECT_TRUE(open_windows(log).empty());
  }
}

}  // namespace
}  // namespace vxmr::sim::testing
