/*
 * Turns engine requests into posted mouse and key messages and real cursor placements through the
 * process's platform. click_at, press_reload and move_cursor_to pass the worker's checkpoint
 * first; post_click and put_cursor_back do not. Every click, reload and cursor placing adds one to
 * a shared atomic counter, while cursor_position only reads. Cursor placings are told to the
 * player watch before the pointer moves.
 */
#include "engine/screen/input.h"

#include <atomic>
#include <cmath>

#include "engine/core/checkpoint.h"
#include "engine/screen/platform.h"
#include "engine/screen/player_watch.h"

namespace vxmr::engine {
namespace {

std::atomic<std::uint64_t> g_input_count{0};

}  // namespace

std::uint64_t input_count() { return g_input_count.load(std::memory_order_acquire); }

std::intptr_t pack_point(int x, int y) {
  // With x=10 and y=20 the sum is 1310730: y in the high word, x in the low. A negative x borrows
  // from the high word, so x=-1, y=1 gives 65535.
  const double packed = std::trunc(double(x) + double(y) * 65536.0);
  // Keep the low 32 bits, as a 32-bit integer would.
  const auto bits = static_cast<std::uint32_t>(static_cast<std::int64_t>(packed));
  // The 32-bit value is sign-extended to the pointer width.
  return static_cast<std::intptr_t>(static_cast<std::int32_t>(bits));
}

void click_at(WindowHandle window, int x, int y) {
  checkpoint();  // a paused or stopped worker clicks nothing; a click is never split
  post_click(window, x, y);
}

void post_click(WindowHandle window, int x, int y) {
  Platform& p = platform();
  // Clicks are then posted to the desktop window itself.
  if (window == 0) window = p.desktop_window();
  const std::intptr_t point = pack_point(x, y);
  p.post_message(window, kWmMouseMove, kClickMoveWParam, point);
  p.post_message(window, kWmLButtonDown, kMkLButton, point);
  p.post_message(window, kWmLButtonUp, 0, point);
  // Counted once per click, not per message.
  g_input_count.fetch_add(1, std::memory_order_acq_rel);
}

void press_reload(WindowHandle window) {
  checkpoint();
  Platform& p = platform();
  // Repeat count 1, F5's scan code; the release also marks the key as up.
  constexpr std::intptr_t kDownBits = 0x003F0001;
  constexpr std::intptr_t kUpBits = std::intptr_t(0xC03F0001u);
  p.post_message(window, kWmKeyDown, kVkF5, kDownBits);
  p.post_message(window, kWmKeyUp, kVkF5, kUpBits);
  g_input_count.fetch_add(1, std::memory_order_acq_rel);
}

void move_cursor_to(WindowHandle window, int x, int y) {
  checkpoint();
  Platform& p = platform();
  if (window != 0) {
    int ox = 0, oy = 0;
    // If the window is gone, the origin stays (0, 0) and the point is used as a screen point.
    p.client_origin(window, ox, oy);
    x += ox;
    y += oy;
  }
  // Noted before the pointer moves, so the report of the jump finds the placing already recorded.
  note_own_cursor_move(x, y);
  p.set_cursor_pos(x, y);
  g_input_count.fetch_add(1, std::memory_order_acq_rel);
}

std::optional<ScreenPoint> cursor_position() {
  ScreenPoint at;
  if (!platform().cursor_pos(at.x, at.y)) return std::nullopt;
  return at;
}

void put_cursor_back(ScreenPoint at) {
  note_own_cursor_move(at.x, at.y);
  platform().set_cursor_pos(at.x, at.y);
  g_input_count.fetch_add(1, std::memory_order_acq_rel);
}

}  // namespace vxmr::engine
