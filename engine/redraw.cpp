#include "engine/redraw.h"

#include "engine/clock.h"
#include "engine/plugin.h"

namespace vxmr::engine {

void wait_for_redraw(std::optional<std::uint64_t> before) {
  if (!before) return;
  const std::int64_t deadline = screen_now_ms() + kRedrawBoundMs;
  for (;;) {
    // The click was only just posted: the game draws its answer at its next
    // frame at the earliest, so each look comes one poll after the last.
    const std::int64_t left = deadline - screen_now_ms();
    if (left <= 0) return;
    screen_wait_ms(left < kRedrawPollMs ? left : kRedrawPollMs);
    const auto now = plugin().fresh_frame_signature();
    if (!now || *now != *before) return;  // drawn, or the window is gone
  }
}

}  // namespace vxmr::engine
