// Capturing a window's pixels into a frame, on Windows.
//
//   kBackground ("dx2"): the window draws itself into our bitmap
//     (PrintWindow with full content), which sees the game while the browser
//     is covered or fully transparent. Some systems answer that call without
//     drawing anything; the bitmap is filled with a canary colour first, and
//     a capture that left it untouched falls back to the screen, but only
//     while the screen shows the window: not when it is fully transparent
//     (the assistant's own background mode) on a system that leaves such
//     windows out, minimised or covered, where a copy of the screen would be
//     whatever lies in front of or behind it.
//   kWindowDc ("gdi"): a copy from the window's own device context.
//   kScreen ("normal"): a copy of the screen at the window's rectangle.
//
// The frame covers the window's outer rectangle: frame (0, 0) is the window's
// top-left corner. A window that is gone, or a copy (of the window or of the
// screen) that does not return within kHungWindowBound, gives no frame, and
// the caller is never blocked longer.
#pragma once

#include <windows.h>

#include <chrono>
#include <optional>

#include "capture/capture_mode.h"
#include "capture/captured.h"
#include "scan/image.h"
#include "scan/search_types.h"

namespace vxmr::capture {

using scan::Area;
using scan::Image;
using scan::Region;

// How long a capture may wait for the window's own thread (drawing into our
// bitmap needs it) or for the display server. A game or a screen copy that
// has not answered by then is hung or gone; the search reports nothing
// rather than stall the routine.
constexpr std::chrono::milliseconds kHungWindowBound{500};

// Whether the screen leaves out a window of opacity 0. Windows does. Wine
// draws opacity only under an X compositing manager, which it cannot report;
// without one (a plain X server, such as the tests' virtual display) a
// transparent window is drawn opaque and the screen shows it, so under Wine
// the answer is no unless told otherwise.
bool screen_hides_transparent_windows();
// Tells it where it is known better (a test of the rule under Wine);
// nothing goes back to the guess.
void assume_screen_hides_transparent_windows(std::optional<bool> hides);

// Copies of the screen and of device contexts, and the bitmaps they are
// copied into, are made on display_thread() (lent_thread.h).
// Whether a copy (of the screen or a window) has been out longer than
// kHungWindowBound: none is made until it returns.
bool copies_hang();

// True and the frame filled when the window could be captured; `captured`
// tells how, or why there is no frame (a copy that did not come back within
// kHungWindowBound, or an earlier one that still has not, is kCopyHung).
bool capture_window(HWND window, CaptureMode mode, Image& frame, Captured* captured = nullptr);

// The window's outer rectangle (`whole`) and the part of it a player can see
// (`shown`, empty when none): inside its parents' client areas (a page zoomed
// past the browser's viewport is cut off there) and inside the work area of
// its monitor (not past the screen's edge, not under the task bar). False
// when the window is gone.
bool shown_on_screen(HWND window, RECT& whole, RECT& shown);

}  // namespace vxmr::capture
