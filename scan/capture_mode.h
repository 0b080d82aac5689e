// How a window's pixels are captured (capture_win.h says how each works):
// the window draws itself into our bitmap in the background, a copy from the
// window's own device context, or a copy of the screen at its rectangle.
#pragma once

namespace vxmr::scan {

enum class CaptureMode { kBackground, kWindowDc, kScreen };

}  // namespace vxmr::scan
