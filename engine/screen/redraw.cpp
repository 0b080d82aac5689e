#include "engine/screen/redraw.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/screen/game_view.h"

namespace vxmr::engine {
namespace {

// Trivially destructible, as every thread's own copy must be here.
struct OwedRedraw {
  bool owed = false;
  std::uint64_t before = 0;   // the patch's signature just before the click
  scan::Area patch;
  std::int64_t clicked_ms = 0;  // screen clock
};

thread_local OwedRedraw t_owed;

}  // namespace

scan::Area redraw_patch(int x, int y) {
  return {x, y, kRedrawPatchWidth, kRedrawPatchHeight};
}

void owe_redraw(std::optional<std::uint64_t> before, const scan::Area& patch) {
  t_owed = before ? OwedRedraw{true, *before, patch, screen_now_ms()} : OwedRedraw{};
}

void settle_redraw() {
  if (!t_owed.owed) return;
  const OwedRedraw owed = t_owed;
  t_owed.owed = false;
  const std::int64_t deadline = owed.clicked_ms + kRedrawBoundMs;
  // The game draws its answer at its next frame at the earliest, so the
  // first look comes one poll after the click and each next one a poll
  // after the last.
  std::int64_t next_look = owed.clicked_ms + kRedrawPollMs;
  for (;;) {
    const std::int64_t now = screen_now_ms();
    if (now >= deadline) return;  // the search that follows looks at a new frame anyway
    if (now < next_look) screen_wait_ms(std::min(next_look, deadline) - now);
    const auto frame = game_view().fresh_area_signature(owed.patch);
    if (!frame || *frame != owed.before) return;  // drawn, or the window is gone
    next_look = screen_now_ms() + kRedrawPollMs;
  }
}

}  // namespace vxmr::engine
