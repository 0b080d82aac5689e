/*
 * Maps the three configured names to capture modes by exact comparison, so any other spelling or
 * case gives nothing.
 */
#include "capture/capture_mode.h"

namespace vxmr::capture {

std::optional<CaptureMode> parse_capture_mode(std::string_view name) {
  if (name == "dx2") return CaptureMode::kBackground;
  if (name == "gdi") return CaptureMode::kWindowDc;
  if (name == "normal") return CaptureMode::kScreen;
  return std::nullopt;
}

}  // namespace vxmr::capture
