// Real routines on real worker threads against the practice game: a stop
// cuts a routine's sleep short, a paused routine makes no search or click,
// and an activated one goes on where it was. Also run under ThreadSanitizer.
// (task_threads_test.cpp covers the workers' bookkeeping with dummy bodies.)
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "base/clock_scale.h"
#include "engine/screen/game_screen.h"
#include "engine/routines/routines.h"
#include "engine/tasks/task_threads.h"
#include "engine/routines/upkeep.h"
#include "engine/core/upkeep_turn.h"
#include "sim_trace.h"

namespace vxmr::testing {
namespace {

using namespace std::chrono_literals;
using engine::Routine;
using SteadyClock = std::chrono::steady_clock;

// Waits (really) until cond holds, at most bound; whether it did.
template <class F>
bool wait_until(F cond, std::chrono::milliseconds bound = 60s) {
  const auto deadline = SteadyClock::now() + bound;
  while (!cond()) {
    if (SteadyClock::now() > deadline) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

void idle() { engine::current_gate()->sleep_until(SteadyClock::now() + std::chrono::hours(1)); }

// The daily quest as a routine thread's body, showing the test its gate.
struct DailyQuestThread {
  std::atomic<engine::Gate*> gate{nullptr};
  engine::TaskThreads::Body body() {
    return [this] {
      gate = engine::current_gate();
      engine::daily_quest();
    };
  }
  // Once the paused routine has come to its checkpoint and waits there.
  bool held() const {
    engine::Gate* g = gate.load();
    return g && g->waits() > 0;
  }
};

std::size_t pauses_of(SimGame& game, sim::Ms ms) {
  std::size_t n = 0;
  for (const Step& s : game.trace()) n += s.kind == Kind::kPause && s.ms == ms;
  return n;
}

// A routine paused between a search and the click on what it found looks
// again once it goes on: here the revive button it found is gone (the player
// pressed it meanwhile), so nothing is clicked where it was. Unpaused, the
// same steps click it.
TEST(RoutineThreadsInWorld, APausedRoutineLooksAgainBeforeItClicks) {
  for (bool paused : {true, false}) {
    SCOPED_TRACE(paused ? "paused and revived meanwhile" : "never paused");
    SimGame game("death at=0\n", 5, VXMR_SOURCE_DIR);
    engine::Gate gate;
    std::atomic<bool> searched{false}, go{false};
    std::thread routine([&] {
      engine::GateScope scope(&gate);
      const engine::GameScreen screen;
      const auto at = screen.find(engine::ImageRef{{"huichengfuhuo"}});
      searched = true;
      while (!go) std::this_thread::sleep_for(1ms);
      screen.click(at);
    });
    ASSERT_TRUE(wait_until([&] { return searched.load(); }));
    if (paused) {
      gate.pause();
      go = true;
      ASSERT_TRUE(wait_until([&] { return gate.waits() > 0; })) << "held at the click's checkpoint";
      const auto button = found_at(game.trace().front().search);
      ASSERT_TRUE(button);
      game.sim().lock().world.click(button->x + 2, button->y + 2);  // the player's own click
      gate.activate();
    } else {
      go = true;
    }
    routine.join();
    const std::vector<std::string> expected =
        paused ? std::vector<std::string>{"find huichengfuhuo.bmp", "find huichengfuhuo.bmp"}
               : std::vector<std::string>{"find huichengfuhuo.bmp", "click huichengfuhuo"};
    EXPECT_EQ(labels(game.trace()), expected);
    EXPECT_EQ(count(game.sim(), "revived"), 1);
  }
}

// Two routines reach their upkeep at once, and the task loop has just paused
// one of them (it activated another routine): the paused one finishes its
// pass before it waits, so it leaves no shop, bag or skill panel open under
// the routine that plays on, and the other upkeep waits for it instead of
// clicking into its windows. Together they buy once, spend the skill point
// and close every window.
TEST(RoutineThreadsInWorld, AnUpkeepUnderWayFinishesBeforeAPauseOrAnotherUpkeep) {
  SimGame game("potions at=0 windows=2\nskills at=0 upgrades=1\n", 5, VXMR_SOURCE_DIR);
  game.set_choice(engine::kUpgradeSkillsTick, true);
  engine::Gate paused_gate, other_gate;
  paused_gate.pause();
  std::thread paused_one([&] {
    engine::GateScope scope(&paused_gate);
    try {
      engine::run_upkeep();
      engine::checkpoint();  // where the pause lands
    } catch (const engine::RoutineStopped&) {
    }
  });
  ASSERT_TRUE(wait_until([&] { return !game.trace().empty(); })) << "the paused routine's pass goes on";
  std::thread other([&] {
    engine::GateScope scope(&other_gate);
    engine::run_upkeep();
  });
  other.join();
  ASSERT_TRUE(wait_until([&] { return paused_gate.waits() > 0; })) << "the paused routine waits after its pass";
  EXPECT_EQ(count(game.sim(), "potions_bought"), 1);
  EXPECT_EQ(count(game.sim(), "skill_upgraded"), 1);
  EXPECT_EQ(open_windows(game.sim()), std::vector<std::string>{});
  paused_gate.stop();
  paused_one.join();
}

// A routine that waits for another's upkeep still stops at once.
TEST(RoutineThreadsInWorld, AWaitForTheUpkeepsTurnEndsOnStop) {
  SimGame game("", 5, VXMR_SOURCE_DIR);
  engine::Gate holder_gate, waiter_gate;
  std::atomic<bool> holding{false}, release{false}, stopped{false};
  std::thread holder([&] {
    engine::GateScope scope(&holder_gate);
    const engine::UpkeepTurn turn;
    holding = true;
    while (!release) std::this_thread::sleep_for(1ms);
  });
  ASSERT_TRUE(wait_until([&] { return holding.load(); }));
  std::thread waiter([&] {
    engine::GateScope scope(&waiter_gate);
    try {
      engine::run_upkeep();
    } catch (const engine::RoutineStopped&) {
      stopped = true;
    }
  });
  std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(game.trace().empty()) << "the waiting upkeep looked at the game";
  // The holder keeps the turn until after the join: only the stop can end
  // the waiter's wait.
  waiter_gate.stop();
  waiter.join();
  EXPECT_TRUE(stopped.load());
  release = true;
  holder.join();
}

// The treasure hunt's virtual time up to its first ore, then the engine's
// own sleep for the first of the ore's five-second pauses: the stop ends it
// within a short bound, and nothing of the routine follows.
TEST(RoutineThreadsInWorld, StopCutsAFiveSecondOreSleepShort) {
  if (clock_scale() != 1.0) GTEST_SKIP() << "needs the clock scale at 1 (VXMR_CLOCK_SCALE unset)";
  SimGame game("treasure at=0 ores=3\n", 5, VXMR_SOURCE_DIR);
  game.clock().real_from = [](sim::Ms ms) { return ms == 5000; };
  engine::TaskThreads threads({idle, idle, idle, [] { engine::treasure_hunt(); }});
  threads.start({engine::Routine::kTreasureHunt});

  ASSERT_TRUE(wait_until([&] { return pauses_of(game, 5000) == 1; }));
  std::this_thread::sleep_for(100ms);  // most likely inside the sleep by now; either way it must end

  // The stop's bound is shorter than the sleep: only a stop that cuts it
  // ends the worker in time.
  static_assert(engine::kStopBound < 5000ms);
  EXPECT_TRUE(threads.stop_all());
  EXPECT_EQ(threads.handle(Routine::kTreasureHunt), 0u);

  const auto trace = game.trace();
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back().label(), "pause 5000") << "nothing after the cut sleep";
  int ore_clicks = 0;
  for (const Step& s : trace) ore_clicks += s.label() == "click ore";
  EXPECT_EQ(ore_clicks, 1);
  EXPECT_EQ(count(game.sim(), "ore_dig"), 1);
}

// The daily quest running free on the virtual clock, paused by activating
// another routine: its trace stands still, and a stop ends it from there.
TEST(RoutineThreadsInWorld, StopWhilePausedEndsTheRoutineWhereItStood) {
  SimGame game("daily at=0 steps=shiyong,zhuangbei\n", 5, VXMR_SOURCE_DIR);
  DailyQuestThread daily;
  engine::TaskThreads threads({idle, idle, daily.body(), idle});
  threads.start({engine::Routine::kDailyQuest});
  ASSERT_TRUE(wait_until([&] { return pauses_of(game, 500) >= 1; }));

  const std::size_t at_pause = game.trace().size();
  threads.activate(Routine::kMainQuest);
  EXPECT_TRUE(threads.paused(Routine::kDailyQuest));
  ASSERT_TRUE(wait_until([&] { return daily.held(); }));
  // A step under way when the pause came may still finish, and so does an
  // upkeep pass under way (here its two searches, for the potion prompt and
  // the revive button); then nothing.
  const std::size_t held = game.trace().size();
  const sim::Ms held_at = game.sim().now();
  EXPECT_LE(held, at_pause + 3);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(game.trace().size(), held);

  EXPECT_TRUE(threads.stop_all());  // paused for good otherwise
  EXPECT_EQ(game.trace().size(), held) << "a stopped routine makes no further step";
  EXPECT_EQ(game.sim().now(), held_at);
}

// Paused mid-quest and activated again, the daily quest goes on where it
// was: the quest finishes, and its cycles keep their exact shape across the
// pause (no step repeated or skipped).
TEST(RoutineThreadsInWorld, PausedRoutineGoesOnWhereItWas) {
  SimGame game("travel 500\ndaily at=0 steps=shiyong,zhuangbei,xianzailingqu\n", 5, VXMR_SOURCE_DIR);
  DailyQuestThread daily;
  engine::TaskThreads threads({idle, idle, daily.body(), idle});
  threads.start({engine::Routine::kDailyQuest});
  ASSERT_TRUE(wait_until([&] { return pauses_of(game, 500) >= 2; }));

  threads.activate(Routine::kMainQuest);
  ASSERT_TRUE(wait_until([&] { return daily.held(); }));
  const std::size_t held = game.trace().size();
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(game.trace().size(), held);

  threads.activate(Routine::kDailyQuest);
  EXPECT_FALSE(threads.paused(Routine::kDailyQuest));
  EXPECT_TRUE(threads.paused(Routine::kMainQuest));
  ASSERT_TRUE(wait_until([&] { return count(game.sim(), "quest_done") == 1; }));
  EXPECT_TRUE(threads.stop_all());
  EXPECT_GT(game.trace().size(), held);

  // Without the clicks, every cycle is the same six steps.
  const std::vector<std::string> cycle = {"find goumaiyaopin.bmp",
                                          "find huichengfuhuo.bmp",
                                          "find renwu.bmp",
                                          "find shiyong.bmp|zhuangbei.bmp|xianzailingqu.bmp|querengenggai.bmp",
                                          "find 日",
                                          "pause 500"};
  std::vector<std::string> steps;
  for (const Step& s : game.trace())
    if (s.kind != Kind::kClick) steps.push_back(s.label());
  for (std::size_t i = 0; i < steps.size(); ++i) ASSERT_EQ(steps[i], cycle[i % cycle.size()]) << "step " << i;
  EXPECT_EQ(event_texts(game.sim(), "quest_step", "button"),
            (std::vector<std::string>{"shiyong", "zhuangbei", "xianzailingqu"}));
}

}  // namespace
}  // namespace vxmr::testing
