#include "engine/task_engine.h"

#include "engine/screen/binding.h"
#include "engine/routines/routines.h"
#include "engine/routines/upkeep.h"
#include "engine/task_loop.h"

namespace vxmr::engine {

TaskThreads& task_threads() {
  // Never destroyed: a worker that did not reach its checkpoint within the
  // last stop's bound still runs while the process exits, and the task loop
  // reaches these slots.
  static TaskThreads* threads = new TaskThreads({
      [] { task_loop(task_threads()); },
      [] { main_quest(); },
      [] { daily_quest(); },
      [] { treasure_hunt(); },
  });
  return *threads;
}

std::optional<WindowHandle> start_tasks(EngineConfig config) {
  // The routines' rule of what the game refuses, for every click of this start.
  config.click_guard = refused_under_revive_dialog;
  set_current_config(std::move(config));
  const auto browser = run_binding_sequence(*current_config());
  task_threads().start(task_chosen(TaskChoice::kMainQuest), task_chosen(TaskChoice::kDailyQuest),
                       task_chosen(TaskChoice::kTreasureHunt));
  return browser;
}

void stop_tasks() { task_threads().stop_all(kStopBound); }

std::uintptr_t task_loop_thread() { return task_threads().task_loop_handle(); }
std::uintptr_t main_quest_thread() { return task_threads().handle(Routine::kMainQuest); }
std::uintptr_t daily_quest_thread() { return task_threads().handle(Routine::kDailyQuest); }
std::uintptr_t treasure_hunt_thread() { return task_threads().handle(Routine::kTreasureHunt); }

}  // namespace vxmr::engine
