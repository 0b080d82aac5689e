// The task loop's choice, as a table, and the loop itself over the practice
// game's world with the player's task choices: cues seen in the frames,
// choices read afresh every cycle, routine threads created, activated and
// paused.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/outcomes.h"
#include "engine/routines/give_ups.h"
#include "engine/tasks/task_loop.h"
#include "sim_trace.h"
#include "tests/support/wait_until.h"

namespace vxmr::testing {
namespace {

using engine::Routine;

// Routines by flag, in the order treasure hunt, daily quest, main quest.
engine::RoutineSet set(bool treasure, bool daily, bool main_quest) {
  engine::RoutineSet s;
  s.set(Routine::kTreasureHunt, treasure);
  s.set(Routine::kDailyQuest, daily);
  s.set(Routine::kMainQuest, main_quest);
  return s;
}

TEST(ChooseRoutine, FirstCueWithItsOptionOnWins) {
  constexpr auto T = Routine::kTreasureHunt, D = Routine::kDailyQuest, M = Routine::kMainQuest;
  struct Case {
    const char* what;
    engine::RoutineSet cues;    // set(treasure, daily, main)
    engine::RoutineSet ticked;  // likewise
    std::optional<Routine> chosen;
  } cases[] = {
      {"everything on screen and on", set(true, true, true), set(true, true, true), T},
      {"treasure off: the daily quest", set(true, true, true), set(false, true, true), D},
      {"treasure and daily off: the main quest", set(true, true, true), set(false, false, true), M},
      {"daily before main", set(false, true, true), set(true, true, true), D},
      {"treasure cue alone", set(true, false, false), set(true, false, false), T},
      {"main cue alone", set(false, false, true), set(false, false, true), M},
      {"treasure cue, its option off, nothing else shown", set(true, false, false), set(false, true, true), std::nullopt},
      {"main cue, only the others on", set(false, false, true), set(true, true, false), std::nullopt},
      {"daily cue, only main on", set(false, true, false), set(false, false, true), std::nullopt},
      {"nothing on screen", set(false, false, false), set(true, true, true), std::nullopt},
      {"everything on screen, nothing on", set(true, true, true), set(false, false, false), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::choose_routine(c.cues, c.ticked), c.chosen) << c.what;
}

TEST(ChooseRoutine, AFinishedRoutineGivesTheNextCueItsTurn) {
  constexpr auto D = Routine::kDailyQuest, M = Routine::kMainQuest;
  const engine::RoutineSet all = set(true, true, true);
  const engine::RoutineSet on = set(true, true, true);
  struct Case {
    const char* what;
    engine::RoutineSet finished;  // set(treasure, daily, main)
    std::optional<Routine> chosen;
  } cases[] = {
      {"treasure visit over, banner still shown", set(true, false, false), D},
      {"treasure and daily over", set(true, true, false), M},
      {"all over", set(true, true, true), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::choose_routine(all, on, c.finished), c.chosen) << c.what;
  EXPECT_EQ(engine::choose_routine(set(true, false, false), on, set(true, false, false)), std::nullopt)
      << "only the finished routine's cue: nothing changes";
}

// A routine thread that does nothing until it is stopped.
struct IdleRoutines {
  std::array<std::atomic<int>, 3> started{};  // main, daily, treasure
  // A thread just created may not have begun its body yet on a busy machine.
  void wait_until_all_started() const {
    for (const auto& s : started) wait_until([&] { return s.load() > 0; });
  }
  engine::TaskThreads::Body body(int i) {
    return [this, i] {
      started[std::size_t(i)].fetch_add(1);
      engine::current_gate()->sleep_until(std::chrono::steady_clock::now() + std::chrono::hours(1));
    };
  }
};

enum class State { kNone, kRunning, kPaused };
State state_of(const engine::TaskThreads& t, Routine r) {
  if (t.handle(r) == 0) return State::kNone;
  return t.paused(r) ? State::kPaused : State::kRunning;
}

struct Cycle {
  sim::Ms t;
  State main, daily, treasure;
  bool operator==(const Cycle&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Cycle& c) {
  auto n = [](State s) { return s == State::kNone ? "none" : s == State::kRunning ? "running" : "paused"; };
  return o << "{t " << c.t << ": main " << n(c.main) << ", daily " << n(c.daily) << ", treasure " << n(c.treasure)
           << "}";
}

// Both quests on the tracker from the start, the treasure hunt opening at
// 60 s; only the main quest switched on at start. The daily quest is switched
// on during the first cycle's sleep and the treasure hunt during the third's:
// each is taken up in the next cycle. The loop never clicks.
TEST(TaskLoopInWorld, FollowsCuesAndSettingsSwitchedOnWhileRunning) {
  struct ImageSet {
    int os_code;
    const char* cue;
    const char* daily;
    const char* main;
    const char* reconnect;  // the session's look first: the reconnect dialog, then the game's bottom bar
    const char* landmark;
  } sets[] = {
      {5, "guanghangongxunbaokaiqi.bmp|tuichubaozang.bmp", "日", "主", "chonglianjie.bmp", "bianqiang.bmp"},
      {2, "guanghangongxunbaokaiqi_xp.bmp|tuichubaozang_xp.bmp", "日xp", "主xp", "chonglianjie_xp.bmp",
       "bianqiang_xp.bmp"},
      {-1, "guanghangongxunbaokaiqi_xp.bmp|tuichubaozang_xp.bmp", "日xp", "主xp", "chonglianjie_xp.bmp",
       "bianqiang_xp.bmp"},
  };
  for (const ImageSet& set : sets) {
    SCOPED_TRACE("code " + std::to_string(set.os_code));
    SimGame game("daily at=0 steps=shiyong\nmain at=0 steps=wancheng\ntreasure at=60s\n", set.os_code, VXMR_SOURCE_DIR);
    {
      auto l = game.sim().lock();  // accept both quests: their markers show in the tracker
      for (const sim::ElementBox& e : l.world.visible_elements())
        if (e.name == "renwu") l.world.click(e.rect.x, e.rect.y);
    }
    game.set_choice(Routine::kMainQuest, true);

    IdleRoutines idle;
    engine::TaskThreads threads({[] {}, idle.body(0), idle.body(1), idle.body(2)});
    std::vector<Cycle> cycles;
    game.clock().on_pause = [&](sim::Ms) {
      cycles.push_back({game.sim().now(), state_of(threads, Routine::kMainQuest),
                        state_of(threads, Routine::kDailyQuest), state_of(threads, Routine::kTreasureHunt)});
      if (cycles.size() == 1) game.set_choice(Routine::kDailyQuest, true);
      if (cycles.size() == 3) game.set_choice(Routine::kTreasureHunt, true);
    };
    EXPECT_TRUE(game.run_for(4 * engine::kTaskLoopPauseMs, [&] { engine::task_loop(threads); }));

    const State N = State::kNone, R = State::kRunning, P = State::kPaused;
    EXPECT_EQ(cycles, (std::vector<Cycle>{
                          {0, R, N, N},      // main cue, main on: created
                          {30000, P, R, N},  // daily switched on: created, main paused
                          {60000, P, R, N},  // banner shows, treasure still off
                          {90000, P, P, R},  // treasure switched on: created, both quests paused
                      }));
    idle.wait_until_all_started();
    for (const auto& s : idle.started) EXPECT_EQ(s.load(), 1) << "each routine thread created once";

    // Every cycle: whether the session is whole, the three cues in the
    // image set of the code, then 30 s.
    const std::vector<std::string> cycle = {"find " + std::string(set.reconnect), "find " + std::string(set.landmark),
                                            "find " + std::string(set.cue),       "find " + std::string(set.daily),
                                            "find " + std::string(set.main),      "pause 30000"};
    std::vector<std::string> expected;
    for (int i = 0; i < 5; ++i) expected.insert(expected.end(), cycle.begin(), cycle.end());
    expected.pop_back();  // the fifth cycle ends at the budget
    const auto trace = game.trace();
    EXPECT_EQ(labels(trace), expected);
    for (const Step& s : only(trace, Kind::kSearch)) {
      SCOPED_TRACE(s.search.names);
      const bool marker = s.search.names == set.daily || s.search.names == set.main;
      EXPECT_EQ(region_of(s.search), marker ? "(750,0,1000,650)" : "(0,0,1000,650)");
      EXPECT_EQ(s.search.colour, marker ? "ff8888-000000" : "");
      EXPECT_EQ(s.search.similarity, 0.9);
    }
    // Which cues were seen: no dialog, the bottom bar and the markers
    // always, the banner from 60 s on.
    for (std::size_t c = 0; c < 5; ++c) {
      EXPECT_FALSE(found_at(trace[6 * c].search)) << "cycle " << c + 1;
      EXPECT_TRUE(found_at(trace[6 * c + 1].search)) << "cycle " << c + 1;
      EXPECT_EQ(found_at(trace[6 * c + 2].search).has_value(), c >= 2) << "cycle " << c + 1;
      EXPECT_TRUE(found_at(trace[6 * c + 3].search)) << "cycle " << c + 1;
      EXPECT_TRUE(found_at(trace[6 * c + 4].search)) << "cycle " << c + 1;
    }
    EXPECT_TRUE(threads.stop_all());
  }
}

// A treasure visit that returns while its banner stays on screen: from the
// next cycle on the daily quest plays; the finished visit is not created again.
TEST(TaskLoopInWorld, AVisitOverWithItsBannerStillShownLetsTheQuestsPlay) {
  SimGame game("daily at=0 steps=shiyong\ntreasure at=0\n", 5, VXMR_SOURCE_DIR);
  {
    auto l = game.sim().lock();
    for (const sim::ElementBox& e : l.world.visible_elements())
      if (e.name == "renwu") l.world.click(e.rect.x, e.rect.y);
  }
  game.set_choice(Routine::kTreasureHunt, true);
  game.set_choice(Routine::kDailyQuest, true);

  IdleRoutines idle;
  std::atomic<int> visits{0};
  engine::TaskThreads threads({[] {}, idle.body(0), idle.body(1), [&] { visits.fetch_add(1); }});
  threads.start({engine::Routine::kDailyQuest, engine::Routine::kTreasureHunt});
  std::vector<Cycle> cycles;
  game.clock().on_pause = [&](sim::Ms) {
    cycles.push_back({game.sim().now(), state_of(threads, Routine::kMainQuest),
                      state_of(threads, Routine::kDailyQuest), state_of(threads, Routine::kTreasureHunt)});
  };
  // The visit returns at once; wait for that before the loop looks.
  while (!threads.finished(Routine::kTreasureHunt)) std::this_thread::yield();
  EXPECT_TRUE(game.run_for(2 * engine::kTaskLoopPauseMs, [&] { engine::task_loop(threads); }));

  const State N = State::kNone, R = State::kRunning, P = State::kPaused;
  ASSERT_GE(cycles.size(), 2u);
  // Banner and marker shown, the visit over: the daily quest is activated
  // (pausing the finished visit changes nothing).
  EXPECT_EQ(cycles[0], (Cycle{0, N, R, P}));
  EXPECT_EQ(cycles[1], (Cycle{30000, N, R, P}));
  EXPECT_EQ(visits.load(), 1);
  EXPECT_TRUE(threads.stop_all());
}

// A quest routine whose cycles have run out while its quests keep coming:
// with its marker on screen the loop runs it anew, where a finished treasure
// visit waits for its banner to go.
TEST(TaskLoopInWorld, AQuestRoutineThatHasReturnedRunsAnewAtItsMarker) {
  SimGame game("daily at=0 steps=shiyong\ntreasure at=0\n", 5, VXMR_SOURCE_DIR);
  {
    auto l = game.sim().lock();
    for (const sim::ElementBox& e : l.world.visible_elements())
      if (e.name == "renwu") l.world.click(e.rect.x, e.rect.y);
  }
  game.set_choice(Routine::kDailyQuest, true);
  game.set_choice(Routine::kTreasureHunt, true);
  std::atomic<int> daily_runs{0}, visits{0};
  engine::TaskThreads threads({[] {}, [] {}, [&] { daily_runs.fetch_add(1); }, [&] { visits.fetch_add(1); }});
  threads.start({Routine::kDailyQuest, Routine::kTreasureHunt});
  while (!threads.finished(Routine::kDailyQuest) || !threads.finished(Routine::kTreasureHunt))
    std::this_thread::yield();
  EXPECT_TRUE(game.run_for(3 * engine::kTaskLoopPauseMs, [&] { engine::task_loop(threads); }));
  // The routine made anew may not have begun yet on a busy machine.
  wait_until([&] { return daily_runs.load() >= 2; });
  EXPECT_GE(daily_runs.load(), 2);
  EXPECT_EQ(visits.load(), 1);
  EXPECT_TRUE(threads.stop_all());
}

// The quests were paused for a treasure visit; then the banner is gone and
// the next daily quest is only offered (its button shows, its marker does not
// until a quest routine presses the button). No cue qualifies: while the
// visit runs nothing changes; once it is over the quests play again.
TEST(TaskLoopInWorld, QuestsPausedForAVisitThatIsOverPlayAgain) {
  for (bool visit_over : {false, true}) {
    SCOPED_TRACE(visit_over ? "visit over" : "visit still running");
    SimGame game("daily at=0 steps=shiyong\n", 5, VXMR_SOURCE_DIR);
    game.set_choice(Routine::kTreasureHunt, true);
    game.set_choice(Routine::kDailyQuest, true);
    game.set_choice(Routine::kMainQuest, true);

    IdleRoutines idle;
    engine::TaskThreads threads({[] {}, idle.body(0), idle.body(1), visit_over ? engine::TaskThreads::Body([] {}) : idle.body(2)});
    threads.start({engine::Routine::kMainQuest, engine::Routine::kDailyQuest, engine::Routine::kTreasureHunt});
    threads.activate(Routine::kTreasureHunt);  // as the loop did while the banner showed
    while (visit_over && !threads.finished(Routine::kTreasureHunt)) std::this_thread::yield();
    std::vector<Cycle> cycles;
    game.clock().on_pause = [&](sim::Ms) {
      cycles.push_back({game.sim().now(), state_of(threads, Routine::kMainQuest),
                        state_of(threads, Routine::kDailyQuest), state_of(threads, Routine::kTreasureHunt)});
    };
    EXPECT_TRUE(game.run_for(engine::kTaskLoopPauseMs, [&] { engine::task_loop(threads); }));

    const State N = State::kNone, R = State::kRunning, P = State::kPaused;
    ASSERT_FALSE(cycles.empty());
    // The visit over and the banner gone, it is let go for the next opening.
    EXPECT_EQ(cycles[0], visit_over ? (Cycle{0, R, R, N}) : (Cycle{0, P, P, R}));
    EXPECT_TRUE(threads.stop_all());
  }
}

// The event opens twice with the box ticked once: each opening is visited.
// A visit here closes the banner, as a real one does when it leaves; while
// the banner is gone the finished visit is let go, and the second opening
// starts a new one.
TEST(TaskLoopInWorld, EveryOpeningOfTheEventIsVisited) {
  SimGame game("treasure at=0\ntreasure at=60s\n", 5, VXMR_SOURCE_DIR);
  game.set_choice(Routine::kTreasureHunt, true);
  std::atomic<int> visits{0};
  auto visit = [&] {
    visits.fetch_add(1);
    auto l = game.sim().lock();
    for (const sim::ElementBox& e : l.world.visible_elements())
      if (e.name == "guanbi") l.world.click(e.rect.x + 2, e.rect.y + 2);
  };
  IdleRoutines idle;
  engine::TaskThreads threads({[] {}, idle.body(0), idle.body(1), visit});
  std::vector<int> visits_seen;
  std::vector<State> treasure_seen;
  game.clock().on_pause = [&](sim::Ms) {
    // A visit under way ends before the loop looks again.
    while (threads.handle(Routine::kTreasureHunt) && !threads.finished(Routine::kTreasureHunt))
      std::this_thread::yield();
    visits_seen.push_back(visits.load());
    treasure_seen.push_back(state_of(threads, Routine::kTreasureHunt));
  };
  EXPECT_TRUE(game.run_for(3 * engine::kTaskLoopPauseMs, [&] { engine::task_loop(threads); }));

  const State N = State::kNone, R = State::kRunning;
  EXPECT_EQ(visits_seen, (std::vector<int>{1, 1, 2}));
  EXPECT_EQ(treasure_seen, (std::vector<State>{R, N, R}));
  EXPECT_EQ(count(game.sim(), "treasure_open"), 2);
  EXPECT_TRUE(threads.stop_all());
}

// Only the treasure box ticked, and the event opens after the start: the
// visit the start made finds the event not open and returns, unplayed. When
// the banner shows, that visit is let go and a new one plays it.
TEST(TaskLoopInWorld, AVisitMadeBeforeTheEventOpenedDoesNotKeepTheOpeningFromBeingPlayed) {
  SimGame game("treasure at=40s\n", 5, VXMR_SOURCE_DIR);
  game.set_choice(Routine::kTreasureHunt, true);
  std::atomic<int> not_open{0}, played{0};
  auto visit = [&] {
    auto l = game.sim().lock();
    bool open = false;
    for (const sim::ElementBox& e : l.world.visible_elements())
      if (e.name == "guanbi") {
        open = true;
        l.world.click(e.rect.x + 2, e.rect.y + 2);  // as a visit closes the banner when it leaves
      }
    (open ? played : not_open).fetch_add(1);
    engine::set_treasure_visit_unplayed(!open);  // as the visit says it
  };
  IdleRoutines idle;
  engine::TaskThreads threads({[] {}, idle.body(0), idle.body(1), visit});
  threads.start({Routine::kTreasureHunt});  // as a start does, before the loop's first look
  while (!threads.finished(Routine::kTreasureHunt)) std::this_thread::yield();
  game.clock().on_pause = [&](sim::Ms) {
    while (threads.handle(Routine::kTreasureHunt) && !threads.finished(Routine::kTreasureHunt))
      std::this_thread::yield();
  };
  EXPECT_TRUE(game.run_for(4 * engine::kTaskLoopPauseMs, [&] { engine::task_loop(threads); }));

  EXPECT_EQ(not_open.load(), 1);
  EXPECT_EQ(played.load(), 1) << "the opening was played";
  EXPECT_TRUE(threads.stop_all());
}

// A game left on another page all morning, the daily quest ticked: no cue
// shows. The give-up is told at ten minutes and again every ten minutes of
// the streak, so after an hour of it the player's tray balloon comes.
TEST(TaskLoopInWorld, NoCuesAllMorningIsToldAgainAndEarnsTheHourlyBalloon) {
  SimGame game("", 5, VXMR_SOURCE_DIR);
  game.set_choice(Routine::kDailyQuest, true);
  engine::reset_give_up_pacing();
  std::vector<std::string> balloons;  // the notice is called on the loop's thread: here, the test's
  engine::set_give_up_notice([&](engine::GiveUp, const std::string& text) { balloons.push_back(text); });
  IdleRoutines idle;
  engine::TaskThreads threads({[] {}, idle.body(0), idle.body(1), idle.body(2)});
  const std::uint64_t before = engine::day_counts().give_ups;
  EXPECT_TRUE(game.run_for(75 * 60'000, [&] { engine::task_loop(threads); }));
  engine::set_give_up_notice(nullptr);
  engine::reset_give_up_pacing();

  EXPECT_EQ(engine::day_counts().give_ups - before, 7u) << "at 10, 20, ... 70 minutes";
  ASSERT_EQ(balloons.size(), 1u);
  EXPECT_NE(balloons[0].find("ten minutes"), std::string::npos) << balloons[0];
  EXPECT_TRUE(threads.stop_all());
}

}  // namespace
}  // namespace vxmr::testing
