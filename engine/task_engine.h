// Starting and stopping the automation: the binding of the game, the task
// loop and one routine thread per task the settings enable.
#pragma once

#include <chrono>
#include <cstdint>

#include <optional>

#include "base/window_handle.h"
#include "engine/engine_config.h"
#include "engine/task_threads.h"

namespace vxmr::engine {

// The process's worker threads.
TaskThreads& task_threads();

// Binds the game window (binding sequence), then starts the task loop and a
// routine thread for each task the configuration's choices tick: "一键升级"
// main quest, "日常任务" daily quests, "广寒宫寻宝" treasure hunt. The
// configuration serves every thread of this start. Gives the browser that
// holds the game, or nothing when no game was found.
std::optional<WindowHandle> start_tasks(EngineConfig config);

// Ends the routine threads and the task loop (their handles read 0 after),
// waiting for them at most kStopBound. The binding stays until the program
// closes.
void stop_tasks();

// The handle variables: 0 while there is no thread.
std::uintptr_t task_loop_thread();
std::uintptr_t main_quest_thread();
std::uintptr_t daily_quest_thread();
std::uintptr_t treasure_hunt_thread();

}  // namespace vxmr::engine
