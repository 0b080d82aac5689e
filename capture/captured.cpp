/*
 * Turns a capture outcome into the run log's line; a screen copy reads differently when screen
 * capture was the chosen mode than when it was a fallback from the window.
 */
#include "capture/captured.h"

namespace vxmr::capture {

std::string_view captured_line(Captured c, CaptureMode mode) {
  switch (c) {
    case Captured::kFromWindow: return "capture: frames come from the game window itself";
    case Captured::kFromScreen:
      if (mode == CaptureMode::kScreen) return "capture: frames come from the screen at the game window's place";
      return "capture: the game window does not draw itself in the background; frames come from the screen";
    case Captured::kHidden:
      return "capture: no frame: the window does not draw itself, and the screen does not show it "
             "(transparent, minimised or covered)";
    case Captured::kCopyHung:
      return "capture: no frame: a copy of the screen or the window has not come back from the system";
    case Captured::kNoWindow: return "capture: no frame: the game window is gone or does not answer";
  }
  // Reached only for a value outside the listed enumerators, such as a cast integer; each listed
  // case returns inside the switch.
  return "capture: no frame";
}

}  // namespace vxmr::capture
