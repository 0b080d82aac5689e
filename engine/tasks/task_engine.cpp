#include "engine/tasks/task_engine.h"

#include "base/run_log.h"

#include "engine/core/outcomes.h"
#include "engine/routines/upkeep.h"
#include "engine/screen/binding.h"
#include "engine/screen/player_watch.h"
#include "engine/tasks/session_check.h"
#include "engine/tasks/task_loop.h"

namespace vxmr::engine {

TaskThreads& task_threads() {
  // Never destroyed: a worker that did not reach its checkpoint within the
  // last stop's bound still runs while the process exits, and the task loop
  // reaches these slots.
  static TaskThreads* threads = [] {
    TaskThreads::Bodies bodies;
    bodies.task_loop = [] { task_loop(task_threads()); };
    for (std::size_t i = 0; i < kRoster.size(); ++i) bodies.routines[i] = kRoster[i].body;
    return new TaskThreads(std::move(bodies));
  }();
  return *threads;
}

std::optional<WindowHandle> start_tasks(EngineConfig config) {
  // The routines' rule of what the game refuses, for every click of this start.
  config.click_guard = refused_by_the_game;
  set_current_config(std::move(config));
  reset_day_counts();
  // Watching before the binding moves the cursor: those moves are its own.
  begin_player_watch(current_config()->player_idle);
  const auto browser = run_binding_sequence(*current_config());
  RoutineSet ticked;
  for (const RosterRow& row : kRoster) ticked.set(row.id, task_ticked(row.tick));
  task_threads().start(ticked);
  return browser;
}

void stop_tasks() {
  const bool ran = task_threads().task_loop_handle() != 0;
  task_threads().stop_all(kStopBound);
  // After the stop: lifting a player's pause first would let a routine click.
  end_player_watch();
  if (ran) run_log(day_line(day_counts()));
}

}  // namespace vxmr::engine
