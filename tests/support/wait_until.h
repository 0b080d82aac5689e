// Waiting in a test for something another thread brings about. A test
// waits for the event itself, never for a time it is expected to take:
// the bound here is for a build that is broken, not for a slow machine.
#pragma once

#include <chrono>
#include <thread>

namespace vxmr::testing {

inline constexpr std::chrono::seconds kEventBound{60};

// Waits (really) until cond holds, looking every millisecond; whether it
// did within the bound.
template <class F>
bool wait_until(F cond, std::chrono::milliseconds bound = kEventBound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (!cond()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace vxmr::testing
