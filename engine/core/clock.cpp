/*
 * Routes the engine's sleeps and screen time to a Clock installed by set_clock, or else to real
 * time. Routine pauses are shortened by the clock scale, while screen waits take the milliseconds
 * as given. Both real waits go through the calling thread's gate when it has one, so pauses and
 * stops reach them.
 */
#include "engine/core/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "base/clock_scale.h"
#include "engine/core/checkpoint.h"

namespace vxmr::engine {
namespace {

std::atomic<Clock*> g_clock{nullptr};

void real_sleep_until(std::chrono::steady_clock::time_point deadline) {
  if (Gate* g = current_gate()) {
    g->sleep_until(deadline);
  } else {
    std::this_thread::sleep_until(deadline);
  }
}

void real_sleep(std::int64_t ms) {
  real_sleep_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(scaled_ms(ms)));
}

}  // namespace

void pause_ms(std::int64_t ms) {
  if (Clock* c = g_clock.load(std::memory_order_acquire)) {
    c->sleep_ms(ms);
  } else {
    real_sleep(ms);
  }
}

std::int64_t screen_now_ms() {
  if (Clock* c = g_clock.load(std::memory_order_acquire)) return c->screen_now_ms();
  // Counted from the steady clock's epoch, so only the difference between two readings means
  // anything.
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void screen_wait_ms(std::int64_t ms) {
  if (Clock* c = g_clock.load(std::memory_order_acquire)) {
    c->screen_wait_ms(ms);
  } else {
    real_sleep_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms));
  }
}

Clock* set_clock(Clock* c) { return g_clock.exchange(c, std::memory_order_acq_rel); }

}  // namespace vxmr::engine
