// What a capture of the game window gave: a frame, and where it came from,
// or no frame, and why. The one word for it from the copy (capture_win.h)
// through the platform seam to the game view, which counts it for the day's
// line and tells the run log when the way frames come changes.
#pragma once

#include <string_view>

#include "capture/capture_mode.h"

namespace vxmr::capture {

enum class Captured {
  kFromWindow,  // the window's own pixels (drawn into our bitmap or copied from its device context)
  kFromScreen,  // a copy of the screen at the window's rectangle: whatever covers the window is seen
  kHidden,      // no frame: the window drew nothing and the screen does not show it (transparent, minimised, covered)
  kCopyHung,    // no frame: a copy of the screen or the window has not come back from the system
  kNoWindow,    // no frame: the window is gone or does not answer
};

// Whether the capture gave a frame.
constexpr bool gave_frame(Captured c) { return c == Captured::kFromWindow || c == Captured::kFromScreen; }

// The run log's line for frames that come so from now on, captured in `mode`.
std::string_view captured_line(Captured c, CaptureMode mode);

}  // namespace vxmr::capture
