// Starting and stopping the automation: the binding of the game, the task
// loop and one routine thread per ticked row of the roster.
#pragma once

#include <optional>

#include "base/window_handle.h"
#include "engine/core/engine_config.h"
#include "engine/tasks/task_threads.h"

namespace vxmr::engine {

// The process's worker threads, with the roster's bodies.
TaskThreads& task_threads();

// Binds the game window (binding sequence), then starts the task loop and a
// routine thread for each row of the roster whose box the configuration
// ticks. The configuration, with the routines' click guard, serves every
// thread of this start. Gives the browser that holds the game, or nothing
// when no game was found.
std::optional<WindowHandle> start_tasks(EngineConfig config);

// Ends the routine threads and the task loop (their handles read 0 after),
// waiting for them at most kStopBound, and ends the player's watch. The
// binding stays until the program closes. The run's day's line is written
// here, once, also after a task loop that ended by itself (a spent recovery
// ladder tells the program through tasks_ended, which stops the tasks).
void stop_tasks();

}  // namespace vxmr::engine
