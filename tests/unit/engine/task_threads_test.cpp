// The worker threads' bookkeeping and safe points, with real threads (also
// run under ThreadSanitizer).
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

namespace vxmr::engine {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A routine that counts its steps, each a short sleep through the engine.
struct Counter {
  std::atomic<int> steps{0};
  TaskThreads::Body body() {
    return [this] {
      for (;;) {
        steps.fetch_add(1);
        pause_ms(2);
      }
    };
  }
};

// True when the counter stands still over a while: the worker is held.
bool held(const Counter& c) {
  std::this_thread::sleep_for(30ms);  // let a running step reach its checkpoint
  const int before = c.steps.load();
  std::this_thread::sleep_for(60ms);
  return c.steps.load() == before;
}

bool moving(const Counter& c) {
  const int before = c.steps.load();
  for (int i = 0; i < 100; ++i) {
    std::this_thread::sleep_for(5ms);
    if (c.steps.load() > before) return true;
  }
  return false;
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

  // Stop while paused: ended like running ones, promptly.
  const auto t0 = Clock::now();
  EXPECT_TRUE(f.threads.stop_all());
  EXPECT_LT(Clock::now() - t0, 500ms);
}

TEST(TaskThreads, AFinishedRoutineIsNotCreatedAgainUntilTheNextStart) {
  std::atomic<int> runs{0};
  TaskThreads threads{{[] { pause_ms(100000); }, [] {}, [&] { runs.fetch_add(1); }, [] {}}};
  threads.start({Routine::kDailyQuest});
  const auto h = threads.handle(Routine::kDailyQuest);
  ASSERT_TRUE([&] {
    for (int i = 0; i < 200 && !threads.finished(Routine::kDailyQuest); ++i) std::this_thread::sleep_for(5ms);
    return threads.finished(Routine::kDailyQuest);
  }());
  threads.activate(Routine::kDailyQuest);
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(runs.load(), 1);
  EXPECT_EQ(threads.handle(Routine::kDailyQuest), h);

  threads.stop_all();
  threads.start({Routine::kDailyQuest});
  for (int i = 0; i < 200 && runs.load() < 2; ++i) std::this_thread::sleep_for(5ms);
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
  for (int i = 0; i < 200 && !threads.finished(Routine::kTreasureHunt); ++i) std::this_thread::sleep_for(5ms);
  ASSERT_TRUE(threads.finished(Routine::kTreasureHunt));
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

TEST(TaskThreads, StopWakesALongSleepAtOnce) {
  std::atomic<bool> asleep{false};
  TaskThreads threads{{[] { pause_ms(30000); }, [] {}, [] {}, [&] {
                         asleep = true;
                         pause_ms(5000);  // an ore click's pause
                       }}};
  threads.start({Routine::kTreasureHunt});
  while (!asleep) std::this_thread::sleep_for(1ms);
  std::this_thread::sleep_for(20ms);
  const auto t0 = Clock::now();
  EXPECT_TRUE(threads.stop_all());
  EXPECT_LT(Clock::now() - t0, 500ms);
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
  const auto t0 = Clock::now();
  {
    TaskThreads threads{{body, body, body, body}};
    threads.start({Routine::kMainQuest, Routine::kDailyQuest, Routine::kTreasureHunt});
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(threads.stop_all(200ms));
  }
  const auto took = Clock::now() - t0;
  EXPECT_LT(took, 1000ms) << "took " << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
  *stuck = false;
  for (int i = 0; i < 400 && ended->load() < 4; ++i) std::this_thread::sleep_for(5ms);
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
  while (!copying) std::this_thread::sleep_for(1ms);
  const auto t0 = Clock::now();
  EXPECT_TRUE(worker.stop_and_wait(5000ms));
  EXPECT_LT(Clock::now() - t0, 2000ms);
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
    EXPECT_TRUE(failing.wait(2000ms));
    EXPECT_EQ(failing.error(), c.error);
    const int before = beats.load();
    std::this_thread::sleep_for(20ms);
    EXPECT_GT(beats.load(), before) << "the other worker stopped too";
    EXPECT_TRUE(other.stop_and_wait(2000ms));
  }
}

TEST(TaskThreads, PausedWorkerMakesNoClickAndStoppedLoopCreatesNothing) {
  testing::FakePlatform fake;
  testing::ScopedPlatform scope(&fake);
  std::atomic<int> clicks{0};
  TaskThreads* self = nullptr;
  TaskThreads threads{{[&] {
                         // A loop that keeps activating the treasure hunt, also after the stop began.
                         for (;;) {
                           self->activate(Routine::kTreasureHunt);
                           pause_ms(1);
                         }
                       },
                       [&] {
                         for (;;) {
                           click_at(0x42, 1, 1);
                           clicks.fetch_add(1);
                         }
                       },
                       [] {}, [] { pause_ms(100000); }}};
  self = &threads;
  threads.start({Routine::kMainQuest});
  for (int i = 0; i < 200 && !threads.paused(Routine::kMainQuest); ++i) std::this_thread::sleep_for(5ms);
  ASSERT_TRUE(threads.paused(Routine::kMainQuest));
  std::this_thread::sleep_for(20ms);
  const int before = clicks.load();
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(clicks.load(), before);
  EXPECT_TRUE(threads.stop_all());
  EXPECT_EQ(threads.handle(Routine::kTreasureHunt), 0u);
  EXPECT_EQ(threads.task_loop_handle(), 0u);
}

}  // namespace
}  // namespace vxmr::engine
