// The engine's sleeps. Every pause of a routine or the task loop goes
// through pause_ms: it passes the calling worker's checkpoints, wakes at once
// on stop, and is shortened by the clock scale (demo and tests). Native tests
// install a virtual clock that advances the practice game's time instead of
// waiting.
#pragma once

#include <cstdint>

namespace vxmr::engine {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual void sleep_ms(std::int64_t ms) = 0;
};

// The routines' sleep of ms milliseconds (before the clock scale).
void pause_ms(std::int64_t ms);

// Replaces the clock (tests); returns the previous one (null: real time).
Clock* set_clock(Clock* c);

}  // namespace vxmr::engine
