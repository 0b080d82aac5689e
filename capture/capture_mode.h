// How a window's pixels are captured (capture_win.h says how each works):
// the window draws itself into our bitmap in the background, a copy from the
// window's own device context, or a copy of the screen at its rectangle.
#pragma once

#include <optional>
#include <string_view>

namespace vxmr::capture {

enum class CaptureMode { kBackground, kWindowDc, kScreen };

// The mode from its name: "dx2", "gdi" or "normal"; nothing for any other.
std::optional<CaptureMode> parse_capture_mode(std::string_view name);

}  // namespace vxmr::capture
