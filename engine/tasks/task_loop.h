// The task loop: every 30 seconds it looks at the game screen, decides which
// activity the game is showing, and lets exactly that routine run while the
// others pause. It never clicks into the game itself.
#pragma once

#include <optional>

#include "engine/tasks/task_threads.h"

namespace vxmr::engine {

inline constexpr int kTaskLoopCycles = 10000;
inline constexpr int kTaskLoopPauseMs = 30000;
// The day in one line every hour of the loop's cycles.
inline constexpr int kCyclesPerDayLine = 3600 * 1000 / kTaskLoopPauseMs;
// Ten minutes of cycles in which none of the cues showed while a task is
// ticked: the game is not where the assistant can play it (another page, a
// dialog over it, the wrong window bound), told as a give-up, and again
// after every further ten minutes of it.
inline constexpr int kCyclesWithoutCues = 10 * 60 * 1000 / kTaskLoopPauseMs;

// In the roster's rank: the first routine whose cue shows and whose box is
// ticked; nothing when none qualifies. A routine that has finished does not
// qualify: it is not created again before the next start, so activating it
// would only pause the others while nothing plays (a treasure visit that
// ended with its banner still shown would otherwise hold the quests paused
// for good).
std::optional<Routine> choose_routine(const RoutineSet& cues, const RoutineSet& ticked,
                                      const RoutineSet& finished = {});

// The thread body. Activates routines on `threads`.
void task_loop(TaskThreads& threads);

}  // namespace vxmr::engine
