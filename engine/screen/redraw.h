// Waiting for the game window to draw what a click did.
//
// A click is handled by the game at once, but drawn only when its window
// next paints; on a busy machine that can take a good part of a second. A
// search made in between sees the frame from before the click: a window that
// seems not to have opened, a close button that is already gone (and whose
// place a second click would hit). So before a routine looks at the game
// after its click, it waits until the window shows a frame that differs from
// the one before the click around the place clicked, or until a short bound
// has passed since the click, whichever comes first.
//
// Only the patch around the click is compared: a game whose world moves
// behind its windows draws a different frame every time, whether or not
// it has drawn the click yet. What a click changes first is what it hit (a
// button pressed or gone, a window closed over it); a click that changes
// something elsewhere only costs the bound, when the routine looks sooner.
//
// The wait is owed by the clicking thread and paid at its next look, not at
// the click: a routine that pauses after its click (the quest routines'
// half second between cycles) has given the game its time by then, and looks
// without waiting again. A click that changes nothing costs the bound only
// when the routine looks sooner, and no clock scale shortens it.
#pragma once

#include <cstdint>
#include <optional>

#include "scan/search_types.h"

namespace vxmr::engine {

inline constexpr std::int64_t kRedrawBoundMs = 250;
// The game draws at most one frame per frame interval (kGameFrameMs): a
// look more often than that sees the same pixels again.
inline constexpr std::int64_t kRedrawPollMs = 40;
// The patch watched for a click: a click is made on a match's top-left
// corner or at an offset from it, so what it hit lies below and right of
// the point. Inside the face of the smallest button, clear of the moving
// world around it.
inline constexpr int kRedrawPatchWidth = 24;
inline constexpr int kRedrawPatchHeight = 12;

// The patch watched for a click at (x, y), in window coordinates.
scan::Area redraw_patch(int x, int y);

// After a click: the calling thread owes a wait for the patch to differ
// from `before` (its signature taken just before the click). Nothing is
// owed when there was no frame before the click.
void owe_redraw(std::optional<std::uint64_t> before, const scan::Area& patch);

// Before a look at the game: pays what the calling thread owes, waiting
// until the patch of the bound window's frame differs from the one before
// the click or the bound has passed since it, whichever comes first; at
// once when nothing is owed.
void settle_redraw();

}  // namespace vxmr::engine
