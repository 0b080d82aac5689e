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
  // The screen's time in milliseconds from a fixed point, and a short wait
  // on it: how long a window takes to draw what a click did is the window's
  // business, so no clock scale applies, and such a wait is none of the
  // routine's pauses.
  virtual std::int64_t screen_now_ms() = 0;
  virtual void screen_wait_ms(std::int64_t ms) = 0;
};

// The routines' sleep of ms milliseconds (before the clock scale).
void pause_ms(std::int64_t ms);

// The screen's clock (real time unless a test installed a clock); the wait
// passes the calling worker's checkpoints and wakes at once on stop.
std::int64_t screen_now_ms();
void screen_wait_ms(std::int64_t ms);

// Replaces the clock (tests); returns the previous one (null: real time).
Clock* set_clock(Clock* c);

}  // namespace vxmr::engine
