// What the engine needs of the system: windows, their pixels, posted mouse
// messages and the cursor. The Windows build installs the Win32 platform;
// tests install one backed by the practice game's world, so routines run
// natively against real pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/window_handle.h"
#include "capture/capture_mode.h"
#include "capture/captured.h"
#include "engine/screen/visibility.h"
#include "scan/image.h"

namespace vxmr::engine {

class Platform {
 public:
  virtual ~Platform() = default;

  virtual WindowHandle window_under_cursor() = 0;
  virtual WindowHandle root_owner(WindowHandle window) = 0;
  virtual void move_window(WindowHandle window, int x, int y, int width, int height, bool repaint) = 0;
  // The window's outer rectangle as a frame, and how it came; no frame
  // (capture::gave_frame false) when it cannot be had (gone, hung, hidden)
  // within a short bound. A frame of the window's size already may have its
  // pixels filled in place.
  virtual capture::Captured capture(WindowHandle window, capture::CaptureMode mode, scan::Image& frame) = 0;

  virtual WindowHandle desktop_window() = 0;
  // Whether a window under the game point can be the game: not nothing, not
  // the desktop or the shell (task bar, desktop icons), not a window of this
  // program. This one knows only the desktop window.
  virtual bool can_be_game(WindowHandle window) { return window != 0 && window != desktop_window(); }
  virtual void post_message(WindowHandle window, unsigned message, std::uintptr_t wparam, std::intptr_t lparam) = 0;
  // Screen position of the window's client origin; false when it is gone.
  virtual bool client_origin(WindowHandle window, int& x, int& y) = 0;
  virtual void set_cursor_pos(int x, int y) = 0;
  // Where the real pointer is on the screen; false when the system does not
  // say (or there is no pointer to speak of).
  virtual bool cursor_pos(int& x, int& y) {
    (void)x, (void)y;
    return false;
  }
  // The window's size and what of it the screen cannot show; nothing when
  // it is gone or the system does not say.
  virtual std::optional<OnScreen> on_screen(WindowHandle window) {
    (void)window;
    return std::nullopt;
  }
  // The window as the run log names it.
  virtual std::string describe_window(WindowHandle window);
};

// The process's platform. In the Windows build it starts as the Win32 one.
Platform& platform();
// Replaces it (tests); returns the previous one. Not for use while engine
// threads run.
Platform* set_platform(Platform* p);

}  // namespace vxmr::engine
