// A screen clock the test moves by hand: no real time passes, and a frame of
// the game stays current until the test (or a pause of the code under test)
// moves `now` on. Install it with ScopedClock (virtual_clock.h).
#pragma once

#include <cstdint>

#include "engine/core/clock.h"

namespace vxmr::testing {

class HandClock final : public engine::Clock {
 public:
  void sleep_ms(std::int64_t ms) override { now += ms; }
  std::int64_t screen_now_ms() override { return now; }
  void screen_wait_ms(std::int64_t ms) override { now += ms; }

  std::int64_t now = 1000;
};

}  // namespace vxmr::testing
