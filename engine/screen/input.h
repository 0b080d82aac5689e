// Mouse input without the user's mouse: clicks are posted straight into the
// game window's message queue, so they also reach a browser that is covered
// or fully transparent. Only move_cursor_to moves the real pointer.
#pragma once

#include <cstdint>
#include <optional>

#include "base/window_handle.h"

namespace vxmr::engine {

inline constexpr unsigned kWmMouseMove = 0x0200;
inline constexpr unsigned kWmLButtonDown = 0x0201;
inline constexpr unsigned kWmLButtonUp = 0x0202;
inline constexpr std::uintptr_t kMkLButton = 1;
// The move that precedes a click carries 2, as the game has always received.
inline constexpr std::uintptr_t kClickMoveWParam = 2;

// x + y * 65536 in double precision, truncated toward zero to 32 bits: x in
// the low word, y in the high word for the non-negative points routines use.
std::intptr_t pack_point(int x, int y);

// A left click at client point (x, y): exactly WM_MOUSEMOVE (wParam 2),
// WM_LBUTTONDOWN (wParam MK_LBUTTON), WM_LBUTTONUP (wParam 0), posted in that
// order without pause. Window 0 means the desktop window.
void click_at(WindowHandle window, int x, int y);
// The same click without passing the worker's checkpoint first: for a caller
// that has just passed it and checked what it clicks.
void post_click(WindowHandle window, int x, int y);

inline constexpr unsigned kWmKeyDown = 0x0100;
inline constexpr unsigned kWmKeyUp = 0x0101;
inline constexpr std::uintptr_t kVkF5 = 0x74;

// F5 pressed and released in the window, as a browser takes a reload: posted
// like the clicks, so neither the focus nor the pointer is taken from the
// player.
void press_reload(WindowHandle window);

// Places the real cursor at (x, y): a client point of window, or a screen
// point when window is 0. The player's watch knows the move for the
// assistant's own.
void move_cursor_to(WindowHandle window, int x, int y);

// Where the real cursor is on the screen, when the system says.
struct ScreenPoint {
  int x = 0, y = 0;
  bool operator==(const ScreenPoint&) const = default;
};
std::optional<ScreenPoint> cursor_position();
// Puts the real cursor back at a screen point without a checkpoint (for a
// destructor, which must not be unwound through); the watch knows it too.
void put_cursor_back(ScreenPoint at);

// How many clicks and cursor moves the engine has made so far: a frame taken
// before the last of them may no longer show the game as it is.
std::uint64_t input_count();

}  // namespace vxmr::engine
