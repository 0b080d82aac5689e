/*
 * Routes the engine's sleeps: pause_ms goes to an installed Clock if there is one, otherwise to a
 * real wait shortened by the clock scale, through the thread's gate when it has one.
 */
#include "engine/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "app/clock_scale.h"
#include "engine/checkpoint.h"

namespace vxmr::engine {
namespace {

std::atomic<Clock*> g_clock{nullptr};

void real_sleep(std::int64_t ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(scaled_ms(ms));
  if (Gate* g = current_gate()) {
    g->sleep_until(deadline);
  } else {
    std::this_thread::sleep_until(deadline);
  }
}

}  // namespace

void pause_ms(std::int64_t ms) {
  if (Clock* c = g_clock.load(std::memory_order_acquire)) {
    c->sleep_ms(ms);
  } else {
    real_sleep(ms);
  }
}

Clock* set_clock(Clock* c) { return g_clock.exchange(c, std::memory_order_acq_rel); }

}  // namespace vxmr::engine
