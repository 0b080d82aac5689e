// The player's watch over real worker threads (also run under
// ThreadSanitizer): the player's pause reaches every worker, also one made
// meanwhile, is not held off by an upkeep pass, lifts apart from the task
// loop's pause, and a stop during the player's time ends it.
#include "engine/screen/player_watch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/checkpoint.h"
#include "engine/core/clock.h"
#include "engine/core/outcomes.h"
#include "engine/core/upkeep_turn.h"
#include "engine/core/worker.h"
#include "tests/support/log_lines.h"

namespace vxmr::engine {
namespace {

using namespace std::chrono_literals;

struct Steps {
  std::atomic<int> n{0};
  std::function<void()> body(bool in_upkeep = false) {
    return [this, in_upkeep] {
      std::optional<UpkeepTurn> turn;
      if (in_upkeep) turn.emplace();
      for (;;) {
        n.fetch_add(1);
        pause_ms(1);
      }
    };
  }
};

// Waits (for an event, with a generous bound against a hang) until the
// worker has come to wait at a checkpoint more often than `before`.
bool waits_beyond(Worker& w, std::uint64_t before) {
  for (int i = 0; i < 4000 && w.gate().waits() <= before; ++i) std::this_thread::sleep_for(1ms);
  return w.gate().waits() > before;
}

bool moves(const Steps& s) {
  const int before = s.n.load();
  for (int i = 0; i < 4000 && s.n.load() == before; ++i) std::this_thread::sleep_for(1ms);
  return s.n.load() != before;
}

using testing::LogLines;

InputEvent click_on_game(std::int64_t at_ms) { return {InputEvent::Kind::kButton, false, true, 40, 40, at_ms}; }

TEST(PlayerWatch, EveryWorkerWaitsThroughThePlayersTimeAndTheTurnsPauseOutlastsIt) {
  LogLines log;
  reset_day_counts();
  begin_player_watch(10s);
  Steps a, b, later;
  Worker wa(a.body()), wb(b.body());
  ASSERT_TRUE(moves(a));
  ASSERT_TRUE(moves(b));

  const std::int64_t t0 = player_watch_now_ms();
  player_input(click_on_game(t0));
  EXPECT_EQ(player_watch_deadline(), t0 + 10000);
  ASSERT_TRUE(player_status().has_value());
  ASSERT_TRUE(waits_beyond(wa, 0));
  ASSERT_TRUE(waits_beyond(wb, 0));
  const int a_held = a.n.load();
  Worker wl(later.body());  // made while the player has the game: paused from its first checkpoint
  EXPECT_TRUE(wl.gate().paused(PauseReason::kPlayer));
  wb.gate().pause();  // the task loop turns to another routine meanwhile

  player_watch_tick(t0 + 9999);
  EXPECT_EQ(a.n.load(), a_held);
  player_watch_tick(t0 + 10000);
  EXPECT_FALSE(player_status().has_value());
  EXPECT_TRUE(moves(a));
  EXPECT_TRUE(moves(later));
  EXPECT_TRUE(wb.gate().paused(PauseReason::kTurn));
  EXPECT_FALSE(wb.gate().paused(PauseReason::kPlayer));

  EXPECT_EQ(day_counts().handovers, 1u);
  EXPECT_EQ(log.count("player: pressed a mouse button over the game"), 1);
  EXPECT_EQ(log.count("player: left the game alone for 10 s, the routines go on after 10 s of the player's"), 1);
  end_player_watch();
}

TEST(PlayerWatch, AnUpkeepPassDoesNotHoldOffThePlayer) {
  begin_player_watch(10s);
  Steps upkeep;
  Worker w(upkeep.body(true));
  ASSERT_TRUE(moves(upkeep));
  w.gate().pause();  // the task loop's pause waits for the end of the pass
  EXPECT_TRUE(moves(upkeep));
  player_input(click_on_game(player_watch_now_ms()));
  ASSERT_TRUE(waits_beyond(w, 0));  // the player's does not
  end_player_watch();
  EXPECT_TRUE(w.stop_and_wait(kStopBound));
}

TEST(PlayerWatch, AStopDuringThePlayersTimeEndsItAndTheNextStartIsNotPaused) {
  LogLines log;
  reset_day_counts();
  begin_player_watch(10s);
  Steps s;
  Worker w(s.body());
  player_input(click_on_game(player_watch_now_ms()));
  ASSERT_TRUE(waits_beyond(w, 0));
  EXPECT_TRUE(w.stop_and_wait(kStopBound));  // the stop wakes a worker the player holds
  end_player_watch();
  EXPECT_FALSE(every_worker_paused(PauseReason::kPlayer));
  EXPECT_EQ(log.count("player: the tasks stopped while the player had the game"), 1);
  EXPECT_EQ(day_counts().handovers, 1u);

  Steps next;
  Worker after(next.body());
  EXPECT_TRUE(moves(next));
  // With the watch ended, input is nobody's concern.
  player_input(click_on_game(player_watch_now_ms()));
  EXPECT_FALSE(every_worker_paused(PauseReason::kPlayer));
}

}  // namespace
}  // namespace vxmr::engine
