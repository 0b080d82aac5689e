// The minimise watcher's round: a browser the player minimised is sent to the
// background (a minimised window draws nothing, so the game could no longer
// be seen). It watches for as long as the program runs: the tasks run for
// days, and a browser minimised in the sixth hour needs it as much as one
// minimised in the first.
#pragma once

#include <functional>

namespace vxmr::app {

inline constexpr int kWatcherPauseMs = 1000;

// Rounds of: minimised() ? to_background() : nothing, then pause(). Ends only
// when pause() throws (the watcher's worker is stopped at the program's end).
void watch_for_minimise(const std::function<bool()>& minimised, const std::function<void()>& to_background,
                        const std::function<void()>& pause);

}  // namespace vxmr::app
