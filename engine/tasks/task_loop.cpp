#include "engine/tasks/task_loop.h"

#include <string>

#include "base/run_log.h"
#include "engine/core/clock.h"
#include "engine/core/engine_config.h"
#include "engine/routines/give_ups.h"
#include "engine/core/outcomes.h"
#include "engine/screen/game_screen.h"
#include "engine/tasks/recovery.h"
#include "engine/tasks/session_check.h"

namespace vxmr::engine {

std::optional<Routine> choose_routine(const RoutineSet& cues, const RoutineSet& ticked, const RoutineSet& finished) {
  for (const RosterRow* row : rows_by_rank())
    if (cues.has(row->id) && ticked.has(row->id) && !finished.has(row->id)) return row->id;
  return std::nullopt;
}

void task_loop(TaskThreads& threads) {
  const GameScreen screen;
  const auto rows = rows_by_rank();

  std::optional<Routine> told;  // the last choice the run log was told of
  int without_cues = 0;           // cycles in a row in which no cue showed while a task is ticked
  for (int cycle = 1; cycle <= kTaskLoopCycles; ++cycle) {
    // A broken session first: no turn is given on a screen that is not the game.
    // A spent ladder ends the loop; the stop it asks for writes the day's line.
    if (const auto broken = confirmed_break(screen); broken && !recover(threads, *broken)) return;
    // What shows, and what was seen gone: a look with no frame of the game
    // (the window minimised, covered, closing) is neither.
    RoutineSet cues, gone, ticked;
    bool seen = false;
    for (const RosterRow* row : rows) {
      const Look cue = screen.find(row->cue);
      cues.set(row->id, cue.has_value());
      gone.set(row->id, cue.absent());
      seen = seen || !cue.not_seen();
    }
    for (const RosterRow* row : rows) ticked.set(row->id, task_ticked(row->tick));
    // A visit that returned without playing (the event not open yet) has
    // had no turn at the opening now shown: let go, a new one plays it.
    for (const RosterRow* row : rows)
      if (cues.has(row->id) && row->unplayed && row->unplayed()) threads.forget_finished(row->id);
    const auto r = choose_routine(cues, ticked, threads.finished());
    without_cues = cues.empty() && !ticked.empty() ? without_cues + 1 : 0;
    // Told every ten minutes of the streak: a give-up that keeps coming
    // back earns its hourly balloon (give_ups.h), one told once would not.
    if (without_cues > 0 && without_cues % kCyclesWithoutCues == 0)
      give_up(GiveUp::kNoCues, seen ? "none of the treasure banner, the daily marker or the main marker for ten minutes"
                                    : "no frame of the game for ten minutes (its window minimised, covered or gone)");
    if (r != told) {
      run_log(r ? "turn to " + routine_name(*r) + ", the others paused" : std::string("nothing on screen calls for a routine"));
      told = r;
    }
    if (r) {
      threads.activate(*r);
    } else {
      // Nothing on screen calls for a routine. If the one the others were
      // paused for is over, they play again: a quest that needs its button
      // pressed before its marker shows would otherwise wait for good.
      threads.release_if_active_finished();
    }
    // A routine that has returned is let go, so that the next activation
    // runs it anew: a quest routine while its marker shows (its cycles run
    // out while the day's quests keep coming), a visit of the treasure hunt
    // once the event is seen off screen (when it shows again, that is a new
    // opening).
    for (const RosterRow* row : rows)
      if (row->once_per_showing ? gone.has(row->id) : cues.has(row->id)) threads.forget_finished(row->id);
    if (cycle % kCyclesPerDayLine == 0) run_log(day_line(day_counts()));
    pause_ms(kTaskLoopPauseMs);
  }
}

}  // namespace vxmr::engine
