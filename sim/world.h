// The practice game's world: its state, clock, input and look, with no tie
// to any window system. The Win32 window (and the tests) drive it:
//
//   World world(scenario, &sink);     // sink gets every event (event_log.h)
//   world.mouse_move(x, y, 2);        // WM_MOUSEMOVE as received, wParam as sent
//   world.mouse_down(x, y, 1);        // WM_LBUTTONDOWN
//   world.mouse_up(x, y, 0);          // WM_LBUTTONUP: a click acts here
//   world.hover(x, y);                // where the real pointer is (GetCursorPos)
//   world.key_down(kReloadKey);       // WM_KEYDOWN to the browser (F5 reloads the page, session.h)
//   world.reopen();                   // the browser launched again after it closed
//   world.advance(ms);                // the world clock moves on
//   const scan::Image& f = world.frame();
//
// A click acts on button-up when button-down and button-up hit the same
// thing; a posted click (move, down, up at one point) always does. Posted
// WM_MOUSEMOVE messages are logged but do not move the real pointer: only
// hover() does, as the window learns it from the cursor position.
//
// Everything timed (quest travel, the join panel after resting on the
// treasure icon, digs, respawns, planned happenings) runs on the world clock,
// which moves only in advance(); so a test decides exactly when what happens.
//
// Not thread-safe: one thread drives a world (the window's UI thread).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scan/image.h"
#include "sim/elements.h"
#include "sim/event_log.h"
#include "sim/layout.h"
#include "sim/scenario.h"
#include "sim/ui.h"

namespace vxmr::sim {

class Part;
class Treasure;
class Potions;
class Death;
class Session;

class World {
 public:
  explicit World(const Scenario& scenario, EventSink* sink = nullptr);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  int width() const { return scenario_.width; }
  int height() const { return scenario_.height; }
  Look look() const { return scenario_.look; }
  Ms now() const { return now_; }
  const Scenario& scenario() const { return scenario_; }
  const Layout& layout() const { return layout_; }

  // Mouse messages, with the client point and wParam they carried.
  void mouse_move(int x, int y, std::uint32_t wparam = 0);
  void mouse_down(int x, int y, std::uint32_t wparam = 1);
  void mouse_up(int x, int y, std::uint32_t wparam = 0);
  // The three messages of one posted left click: move (wParam 2), down (1), up (0).
  void click(int x, int y);

  // The real pointer, in client coordinates; hover_leave() when it is outside.
  void hover(int x, int y);
  void hover_leave();

  // A key pressed in the browser (a virtual-key code): F5 reloads the page.
  void key_down(int virtual_key);
  // The page loads anew: F5, or the game's address opened again in the
  // browser that shows it.
  void reload_page();
  // The browser: it may close (a planned break), and opens again when it is
  // launched again with the game's address.
  bool browser_open() const;
  void reopen();

  // Moves the clock on by ms (>= 0), running everything that falls due on
  // the way in time order.
  void advance(Ms ms);
  // When something planned or timed happens next, if anything does.
  std::optional<Ms> next_due() const;

  // The current frame, width() x height(), BGRA.
  const scan::Image& frame();
  // The elements the assistant looks for that are on screen now and not
  // covered by anything.
  std::vector<ElementBox> visible_elements() const;
  // The frame as widgets: what is drawn, what takes clicks, what is reported.
  Ui build_ui() const;

 private:
  struct Ctx;
  void emit(Event e);
  // A "mouse" event naming the window message the pointer sent.
  void log_mouse(const char* message, int x, int y, std::uint32_t wparam);
  void settle();
  void hover_at(std::optional<Point> p);
  std::optional<Point> pointer_on_game() const;
  // The part whose clicks these are; nothing for Owner::None and the session.
  Part* part_of(Owner owner) const;

  Scenario scenario_;
  Layout layout_;
  EventSink* sink_;
  Ms now_ = 0;

  // The game's parts in drawing order, the first lowest (sim/part.h); the
  // world reads three of them by name.
  std::vector<std::unique_ptr<Part>> parts_;
  Treasure* treasure_ = nullptr;
  Potions* potions_ = nullptr;
  Death* death_ = nullptr;
  std::unique_ptr<Session> session_;  // the connection, the page, the browser

  std::optional<Point> press_;
  std::optional<Point> pointer_;
  std::optional<std::string> hover_target_;  // nothing while the pointer is outside

  Ground ground_;
  scan::Image scene_;  // wider than the frame when it scrolls
  scan::Image frame_;
  bool frame_stale_ = true;
  int frame_offset_ = 0;  // the scroll the frame was drawn at
};

}  // namespace vxmr::sim
