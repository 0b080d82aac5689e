// Waiting for the game window to draw what a click did.
//
// A click is handled by the game at once, but drawn only when its window
// next paints; on a busy machine that can take a good part of a second. A
// search made in between sees the frame from before the click: a window that
// seems not to have opened, a close button that is already gone (and whose
// place a second click would hit). So after a click the routine waits until
// the window shows a frame that differs from the one before the click, or
// until a short bound has passed: a click that changes nothing on screen
// costs the whole bound, which no clock scale shortens.
#pragma once

#include <cstdint>
#include <optional>

namespace vxmr::engine {

inline constexpr std::int64_t kRedrawBoundMs = 250;
// The game draws at most one frame per frame interval (kGameFrameMs): a
// look more often than that sees the same pixels again.
inline constexpr std::int64_t kRedrawPollMs = 40;

// Waits until the bound window's frame differs from `before` (a signature
// taken just before the click), at most kRedrawBoundMs. Nothing to wait for
// when there was no frame before the click.
void wait_for_redraw(std::optional<std::uint64_t> before);

}  // namespace vxmr::engine
