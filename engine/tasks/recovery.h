// Brings the game back when its session breaks (session_check.h): on the
// task loop's thread, with every routine held at its next safe point, the
// ladder's steps are made one at a time, each paced, and the screen looked at
// again after each. Told in the run log step by step, and as an outcome
// ("recovered: page reloaded") once the game is back; a ladder spent is a
// give-up with its picture and a balloon, and the routines end.
#pragma once

#include "engine/tasks/recovery_ladder.h"
#include "engine/tasks/task_threads.h"

namespace vxmr::engine {

// True when the game can be played again; the routines then go on from
// where they were held, looking again before any click. False when every
// step failed: the routines have been ended and the task loop should end.
bool recover(TaskThreads& threads, SessionBreak seen);

}  // namespace vxmr::engine
