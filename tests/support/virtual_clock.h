// The engine's sleeps on the practice game's clock: a pause of ms passes the
// calling worker's checkpoint, moves the world on by ms (the pause as the
// routine asked for it, before any clock scale) and is written to the trace.
// No real time passes, so minutes of play run in the time of their searches.
//
// A routine that would run for hours (10000 cycles) is ended from here: once
// its pauses would take the world past the budget, or when stop_when says so,
// the pause throws engine::RoutineStopped instead, as a stopped worker's
// checkpoint does, and the routine unwinds to its caller.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>

#include "engine/core/checkpoint.h"
#include "engine/core/clock.h"
#include "tests/support/sim_platform.h"

namespace vxmr::testing {

class VirtualClock final : public engine::Clock {
 public:
  static constexpr sim::Ms kNoBudget = std::numeric_limits<sim::Ms>::max();

  explicit VirtualClock(SimPlatform& sim, sim::Ms budget = kNoBudget) : sim_(sim), budget_(budget) {}

  // World time the pauses may still take, from now on.
  void set_budget(sim::Ms budget) {
    std::lock_guard l(mu_);
    budget_ = budget;
    spent_ = 0;
  }
  sim::Ms spent() {
    std::lock_guard l(mu_);
    return spent_;
  }

  // Set before the routine runs; called on the pausing thread.
  // Checked at every pause (of ms), before it: true ends the routine there.
  std::function<bool(sim::Ms ms)> stop_when;
  // Called at every pause, before the world moves on: a test changes the
  // world or the settings here, between two steps of the routine.
  std::function<void(sim::Ms ms)> on_pause;
  // True for a pause that is to take real time: the clock takes itself out
  // (every later pause is the engine's own, real one) and this pause is
  // made by the engine's real sleep.
  std::function<bool(sim::Ms ms)> real_from;

  void sleep_ms(std::int64_t ms) override {
    engine::checkpoint();
    if (real_from && real_from(ms)) {
      engine::set_clock(nullptr);
      sim_.add_pause(ms);
      engine::pause_ms(ms);
      return;
    }
    if (stop_when && stop_when(ms)) throw engine::RoutineStopped{};
    {
      std::lock_guard l(mu_);
      if (ms > budget_ - spent_) throw engine::RoutineStopped{};
      spent_ += ms;
    }
    if (on_pause) on_pause(ms);
    sim_.add_pause(ms);
    sim_.advance(ms);
    engine::checkpoint();
  }

  // The screen's time is the world's; a wait for a redraw moves the world on
  // like a pause but is none of the routine's: it is not in the trace and
  // not charged to the budget.
  std::int64_t screen_now_ms() override { return sim_.now(); }
  void screen_wait_ms(std::int64_t ms) override {
    engine::checkpoint();
    sim_.advance(ms);
    engine::checkpoint();
  }

 private:
  SimPlatform& sim_;
  std::mutex mu_;
  sim::Ms budget_;
  sim::Ms spent_ = 0;
};

// Installs a clock for a scope.
class ScopedClock {
 public:
  explicit ScopedClock(engine::Clock* c) : previous_(engine::set_clock(c)) {}
  ~ScopedClock() { engine::set_clock(previous_); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  engine::Clock* previous_;
};

}  // namespace vxmr::testing
