// The frozen-display watcher. Under Wine, the X library that the display
// driver uses has been seen to deadlock for good: a copy of the screen and
// the assistant's own window thread both wait on it, the window never
// answers again (not even to be closed), and nothing is ever copied again.
// No thread can undo that; only the end of the process can. The watcher ends
// it, saying so in the run log, once copies have hung and the window has not
// answered, both for kFrozenForMs on end. A hung game or a slow machine holds
// one of the two at most, or not for that long.
#pragma once

#include <cstdint>
#include <functional>

namespace vxmr::app {

inline constexpr std::int64_t kFrozenForMs = 60000;
inline constexpr int kFrozenCheckMs = 5000;

// Rounds of: copies_hang() and !window_answers() (asked only while copies
// hang), then pause(). Once both have held for kFrozenForMs by now_ms(),
// end() and return. Ends otherwise only when pause() throws (the watcher's
// worker is stopped at the program's end).
void watch_for_frozen_display(const std::function<bool()>& copies_hang, const std::function<bool()>& window_answers,
                              const std::function<std::int64_t()>& now_ms, const std::function<void()>& end,
                              const std::function<void()>& pause);

}  // namespace vxmr::app
