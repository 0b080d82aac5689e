// The worker threads' bookkeeping and safe points, with real threads (also
// run under ThreadSanitizer). Each waits for what the threads do, never for
// a time they are expected to take.
#include "engine/tasks/task_threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/core/clock.h"
#include "engine/screen/input.h"
#include "engine/core/worker.h"
#include "capture/lent_thread.h"
#include "tests/support/fake_platform.h"
#include "tests/support/wait_until.h"

namespace vxmr::engine {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::wait_until;

// A sleep that only a stop ends within any test's time.
constexpr int kLongSleepMs = 3'600'000;

// A routine that counts its steps, each a short sleep through the engine,
// and shows the test its gate.
struct Counter {
  std::atomic<int> steps{0};
  std::atomic<Gate*> gate{nullptr};
  TaskThreads::Body body() {
    return [this] {
      gate = current_gate();
      for (;;) {
        steps.fetch_add(1);
        pause_ms(2);
      }
    };
  }
};

// True once the worker waits at a checkpoint, and its count stands still
// there a while (a worker not truly held would step meanwhile).
bool held(const Counter& c) {
  if (!wait_until([&] { return c.gate.load() && c.gate.load()->waiting(); })) return false;
  const int before = c.steps.load();
  std::this_thread::sleep_for(20ms);
  return c.steps.load() == before && c.gate.load()->waiting();
}

bool moving(const Counter& c) {
  const int before = c.steps.load();
  return wait_until([&] { return c.steps.load() > before; });
}

struct Fixture {
  Counter loop, main_quest, daily, treasure;
  TaskThreads threads{{loop.body(), main_quest.body(), daily.body(), treasure.body()}};
};

TEST(TaskThreads, StartCreatesOnlyTheEnabledRoutines) {
  Fixture f;
  f.threads.start({Routine::kDailyQuest});
  EXPECT_NE(f.threads.task_loop_handle(), 0u);
  EXPECT_EQ(f.threads.handle(Routine::kMainQuest), 0u);
  EXPECT_NE(f.threads.handle(Routine::kDailyQuest), 0u);
  EXPECT_EQ(f.threads.handle(Routine::kTreasureHunt), 0u);
  EXPECT_TRUE(moving(f.daily));
  EXPECT_TRUE(moving(f.loop));
  EXPECT_TRUE(f.threads.stop_all());
  for (Routine r : {Routine::kMainQuest, Routine::kDailyQuest, Routine::kTreasureHunt}) {
    EXPECT_EQ(f.threads.handle(r), 0u);
  }
  EXPECT_EQ(f.threads.task_loop_handle(), 0u);
}

TEST(TaskThreads, ActivationRunsOneAndPausesTheOthers) {
  Fixture f;
  f.threads.start({Routine::kMainQuest, Routine::kDailyQuest});
  ASSERT_TRUE(moving(f.main_quest));
  ASSERT_TRUE(moving(f.daily));

  // Treasure hunt had no thread: created; main and daily paused.
  f.threads.activate(Routine::kTreasureHunt);
  EXPECT_NE(f.threads.handle(Routine::kTreasureHunt), 0u);
  EXPECT_TRUE(moving(f.treasure));
  EXPECT_TRUE(f.threads.paused(Routine::kMainQuest));
  EXPECT_TRUE(f.threads.paused(Routine::kDailyQuest));
  EXPECT_TRUE(held(f.main_quest));
  EXPECT_TRUE(held(f.daily));

  // Daily again: it goes on where it was; a worker paused twice needs one activation.
  f.threads.activate(Routine::kMainQuest);
  f.threads.activate(Routine::kTreasureHunt);
  f.threads.activate(Routine::kDailyQuest);
  EXPECT_FALSE(f.threads.paused(Routine::kDailyQuest));
  EXPECT_TRUE(moving(f.daily));
  EXPECT_TRUE(f.threads.paused(Routine::kMainQuest));
  EXPECT_TRUE(f.threads.paused(Routine::kTreasureHunt));
  EXPECT_TRUE(held(f.treasure));
  EXPECT_TRUE(moving(f.loop));  // the loop itself is never paused

  // Stop while paused: ended like running ones (held for good otherwise).
  EXPECT_TRUE(f.threads.stop_all(testing::kEventBound));
}

TEST(TaskThreads, AFinishedRoutineIsNotCreatedAgainUntilTheNextStart) {
  std::atomic<int> runs{0};
  TaskThreads threads{{[] { pause_ms(kLongSleepMs); }, [] {}, [&] { runs.fetch_add(1); }, [] {}}};
  threads.start({Routine::kDailyQuest});
  const auto h = threads.handle(Routine::kDailyQuest);
  ASSERT_TRUE(wait_until([&] { return threads.finished(Routine::kDailyQuest); }));
  threads.activate(Routine::kDailyQuest);
  std::this_thread::sleep_for(20ms);  // room for a wrong second run to show
  EXPECT_EQ(runs.load(), 1);
  EXPECT_EQ(threads.handle(Routine::kDailyQuest), h);

  threads.stop_all();
  threads.start({Routine::kDailyQuest});
  EXPECT_TRUE(wait_until([&] { return runs.load() >= 2; }));
  EXPECT_EQ(runs.load(), 2);
  threads.stop_all();
}

// The quests paused for a treasure visit run again once it is over, and
// only then: with the visit still running, or a quest activated since, the
// pauses stand.
TEST(TaskThreads, PausesForARoutineThatIsOverAreReleased) {
  Counter loop, main_quest, daily;
  std::atomic<bool> visit_over{false};
  TaskThreads threads{{loop.body(), main_quest.body(), daily.body(), [&] {
                         while (!visit_over.load()) pause_ms(2);
                       }}};
  threads.start({Routine::kMainQuest, Routine::kDailyQuest});
  threads.release_if_active_finished();  // nothing activated yet: nothing to do
  EXPECT_TRUE(moving(daily));

  threads.activate(Routine::kTreasureHunt);
  threads.release_if_active_finished();
  EXPECT_TRUE(threads.paused(Routine::kMainQuest));
  EXPECT_TRUE(held(daily)) << "the visit still runs";

  visit_over = true;
  ASSERT_TRUE(wait_until([&] { return threads.finished(Routine::kTreasureHunt); }));
  threads.release_if_active_finished();
  EXPECT_FALSE(threads.paused(Routine::kMainQuest));
  EXPECT_FALSE(threads.paused(Routine::kDailyQuest));
  EXPECT_TRUE(moving(main_quest));
  EXPECT_TRUE(moving(daily));

  // A quest activated since: its pauses are its own and stand.
  threads.activate(Routine::kDailyQuest);
  threads.release_if_active_finished();
  EXPECT_TRUE(threads.paused(Routine::kMainQuest));
  EXPECT_TRUE(held(main_quest));
  EXPECT_TRUE(threads.stop_all());
}

// A recovery holds the routines for a reason of its own: the task loop that
// runs it goes on, and its end lets go of its own hold only. A routine paused
// for another one's turn, or for the player, stays paused; a turn given back
// during the recovery does not start a routine before the recovery ends.
TEST(TaskThreads, ARecoveryHoldsTheRoutinesForItsOwnReason) {
  Fixture f;
  f.threads.start({Routine::kMainQuest, Routine::kDailyQuest, Routine::kTreasureHunt});
  f.threads.activate(Routine::kDailyQuest);  // main and treasure paused for its turn
  ASSERT_TRUE(moving(f.daily));
  ASSERT_TRUE(wait_until([&] { return f.treasure.gate.load() != nullptr; }));
  f.treasure.gate.load()->pause(PauseReason::kPlayer);  // as the player's time would, on this one only

  f.threads.hold_routines_for_recovery();
  EXPECT_TRUE(held(f.daily));
  EXPECT_TRUE(held(f.main_quest));
  EXPECT_TRUE(moving(f.loop)) << "the recovery runs on the task loop";
  f.threads.activate(Routine::kMainQuest);  // its turn, given while the recovery holds it
  EXPECT_TRUE(f.threads.paused(Routine::kMainQuest));
  EXPECT_TRUE(held(f.main_quest));
  f.threads.activate(Routine::kDailyQuest);

  f.threads.release_routines_after_recovery();
  EXPECT_TRUE(moving(f.daily));
  EXPECT_TRUE(held(f.main_quest)) << "paused for the daily quest's turn before the recovery";
  EXPECT_TRUE(held(f.treasure)) << "the player's pause is not the recovery's to lift";
  EXPECT_FALSE(f.main_quest.gate.load()->paused(PauseReason::kRecovery));
  f.treasure.gate.load()->lift(PauseReason::kPlayer);
  EXPECT_TRUE(held(f.treasure)) << "still paused for the daily quest's turn";
  EXPECT_TRUE(f.threads.stop_all(testing::kEventBound));
}

// A sleep far longer than the stop's bound: only a stop that wakes it ends
// the worker within that bound.
TEST(TaskThreads, StopWakesALongSleepAtOnce) {
  std::atomic<bool> asleep{false};
  TaskThreads threads{{[] { pause_ms(kLongSleepMs); }, [] {}, [] {}, [&] {
                         asleep = true;
                         pause_ms(kLongSleepMs);
                       }}};
  threads.start({Routine::kTreasureHunt});
  ASSERT_TRUE(wait_until([&] { return asleep.load(); }));
  std::this_thread::sleep_for(20ms);  // most likely inside the sleep by now; either way it must end
  EXPECT_TRUE(threads.stop_all(testing::kEventBound));
}

// Workers stuck where no checkpoint comes (a capture of a hung window): one
// stop has one deadline for all of them together, destruction included, and
// each is left to end by itself once it gets free.
TEST(TaskThreads, OneStopHasOneDeadlineForEveryStuckWorker) {
  auto stuck = std::make_shared<std::atomic<bool>>(true);
  auto ended = std::make_shared<std::atomic<int>>(0);
  auto body = [stuck, ended] {
    while (stuck->load()) std::this_thread::sleep_for(1ms);
    ended->fetch_add(1);
  };
  // Four workers each given the bound would take four bounds at the least,
  // however fast the machine: the margin up to that is the machine's.
  constexpr auto kBound = 500ms;
  const auto t0 = Clock::now();
  {
    TaskThreads threads{{body, body, body, body}};
    threads.start({Routine::kMainQuest, Routine::kDailyQuest, Routine::kTreasureHunt});
    EXPECT_FALSE(threads.stop_all(kBound));
  }
  const auto took = Clock::now() - t0;
  EXPECT_LT(took, 4 * kBound) << "took " << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                              << " ms";
  *stuck = false;
  EXPECT_TRUE(wait_until([&] { return ended->load() == 4; }));
  EXPECT_EQ(ended->load(), 4);
}

// The thread that stops a worker may be the one the worker waits on for a
// copy of the screen (the display thread, which no message loop serves while
// it waits): it does that work meanwhile, and the stop is not held up.
TEST(TaskThreads, AStopOnTheDisplayThreadDoesTheWorkersCopiesMeanwhile) {
  capture::LentThread& display = capture::display_thread();
  display.lend([] { return true; });  // no message loop: only the wait below serves
  std::atomic<bool> copying{false};
  std::thread::id copied_on;
  Worker worker([&] {
    for (;;) {
      copying = true;
      display.run([&] {
        copied_on = std::this_thread::get_id();
        return true;
      });
      pause_ms(1);
    }
  });
  ASSERT_TRUE(wait_until([&] { return copying.load(); }));
  // Nothing else does the copy: a stop that did not do it would wait it out.
  EXPECT_TRUE(worker.stop_and_wait(testing::kEventBound));
  EXPECT_EQ(copied_on, std::this_thread::get_id());
  display.end_loan();
}

// A routine that throws ends alone, with the reason kept; the others and
// the process go on.
TEST(TaskThreads, AnExceptionEndsItsRoutineOnly) {
  struct Case {
    std::function<void()> body;
    std::string error;
  };
  const Case cases[] = {
      {[] { throw std::runtime_error("bad frame"); }, "bad frame"},
      {[] { throw 42; }, "unknown exception"},
      {[] { pause_ms(1); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    Worker failing(c.body);
    std::atomic<int> beats{0};
    Worker other([&] {
      for (;;) {
        beats.fetch_add(1);
        pause_ms(1);
      }
    });
    EXPECT_TRUE(failing.wait(testing::kEventBound));
    EXPECT_EQ(failing.error(), c.error);
    const int before = beats.load();
    EXPECT_TRUE(wait_until([&] { return beats.load() > before; })) << "the other worker stopped too";
    EXPECT_TRUE(other.stop_and_wait(testing::kEventBound));
  }
}

TEST(TaskThreads, PausedWorkerMakesNoClickAndStoppedLoopCreatesNothing) {
  testing::FakePlatform fake;
  testing::ScopedPlatform scope(&fake);
  std::atomic<int> clicks{0};
  std::atomic<Gate*> clicker_gate{nullptr};
  TaskThreads* self = nullptr;
  TaskThreads threads{{[&] {
                         // A loop that keeps activating the treasure hunt, also after the stop began.
                         for (;;) {
                           self->activate(Routine::kTreasureHunt);
                           pause_ms(1);
                         }
                       },
                       [&] {
                         clicker_gate = current_gate();
                         for (;;) {
                           click_at(0x42, 1, 1);
                           clicks.fetch_add(1);
                         }
                       },
                       [] {}, [] { pause_ms(100000); }}};
  self = &threads;
  threads.start({Routine::kMainQuest});
  ASSERT_TRUE(wait_until([&] { return threads.paused(Routine::kMainQuest); }));
  ASSERT_TRUE(wait_until([&] { return clicker_gate.load() && clicker_gate.load()->waiting(); }));
  const int before = clicks.load();
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(clicks.load(), before);
  EXPECT_TRUE(threads.stop_all());
  EXPECT_EQ(threads.handle(Routine::kTreasureHunt), 0u);
  EXPECT_EQ(threads.task_loop_handle(), 0u);
}

}  // namespace
}  // namespace vxmr::engine
