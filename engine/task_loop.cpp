#include "engine/task_loop.h"

#include <string>

#include "base/run_log.h"

#include "engine/clock.h"
#include "engine/engine_config.h"
#include "engine/screen/game_screen.h"
#include "engine/routines/references.h"

namespace vxmr::engine {
std::optional<Routine> choose_routine(const Cues& c, const Options& o, const Finished& f) {
  if (c.treasure && o.treasure && !f.treasure) return Routine::kTreasureHunt;
  if (c.daily && o.daily && !f.daily) return Routine::kDailyQuest;
  if (c.main_quest && o.main_quest && !f.main_quest) return Routine::kMainQuest;
  return std::nullopt;
}

void task_loop(TaskThreads& threads) {
  const GameScreen screen;

  std::optional<Routine> told;  // the last choice the run log was told of
  for (int cycle = 1; cycle <= kTaskLoopCycles; ++cycle) {
    Cues cues;
    cues.treasure = screen.find(refs::kTreasureCue).has_value();
    cues.daily = screen.find(refs::kDailyMarker).has_value();
    cues.main_quest = screen.find(refs::kMainMarker).has_value();
    Options options;
    options.treasure = task_chosen(TaskChoice::kTreasureHunt);
    options.daily = task_chosen(TaskChoice::kDailyQuest);
    options.main_quest = task_chosen(TaskChoice::kMainQuest);
    const Finished finished{threads.finished(Routine::kTreasureHunt), threads.finished(Routine::kDailyQuest),
                            threads.finished(Routine::kMainQuest)};
    const auto r = choose_routine(cues, options, finished);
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
    // A visit of the treasure hunt ends with the event off screen; when it
    // shows again, that is a new opening, and the next activation visits it.
    if (!cues.treasure) threads.forget_finished(Routine::kTreasureHunt);
    pause_ms(kTaskLoopPauseMs);
  }
}

}  // namespace vxmr::engine
