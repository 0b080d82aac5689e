// A platform backed by the practice game's world, for running the engine's
// routines natively against real pixels:
//
//   capture        the world's current frame (the game window is the whole
//                  world, at screen (0, 0): screen = window coordinates)
//   post_message   the world's mouse_move / mouse_down / mouse_up, with x in
//                  the low word and y in the high word of lParam, wParam as sent
//   set_cursor_pos the world's hover (hover_leave outside the game area)
//
// The scenario's zoom (and a display DPI other than 96) shows the game as a
// zoomed browser does (sim/zoom.h): captures are the resampled picture at the
// window's size, and points posted or pointed at are mapped back to the
// game's own pixels, which the world and its log keep.
//
// It also keeps the trace of a run: every search (as a SearchObserver of the
// game view), every click with what the world says it hit, every cursor move and
// every pause (written by VirtualClock), each stamped with the world time.
//
// One mutex guards the world, its event log and the trace, so a routine may
// run on a worker thread while the test looks on; lock() gives the test the
// same access.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/screen/input.h"
#include "engine/screen/platform.h"
#include "engine/screen/game_view.h"
#include "sim/event_log.h"
#include "tests/support/find_result_text.h"
#include "sim/scenario.h"
#include "sim/world.h"
#include "sim/zoom.h"

namespace vxmr::testing {

// One thing the engine did to the game, in order.
struct Step {
  enum class Kind { kSearch, kClick, kCursor, kPause };
  Kind kind = Kind::kSearch;
  sim::Ms t = 0;              // world time when it happened (a pause: when it began)
  engine::SearchCall search;  // kSearch
  int x = 0, y = 0;           // kClick, kCursor: the client point
  int game_x = 0, game_y = 0;  // kClick, kCursor: that point in the game's own pixels
  std::string target;         // kClick: what the world says lies under it ("" ground)
  sim::Ms ms = 0;             // kPause

  // "find renwu.bmp", "click quest_entry", "click (ground)", "cursor",
  // "pause 500": the outline of a run, for comparing whole sequences.
  std::string label() const {
    switch (kind) {
      case Kind::kSearch: return "find " + search.names;
      case Kind::kClick: return "click " + (target.empty() ? std::string("(ground)") : target);
      case Kind::kCursor: return "cursor";
      case Kind::kPause: return "pause " + std::to_string(ms);
    }
    return {};
  }
};

struct Message {
  sim::Ms t;
  WindowHandle window;
  unsigned message;
  std::uintptr_t wparam;
  std::intptr_t lparam;
};

class SimPlatform final : public engine::Platform, public engine::SearchObserver {
 public:
  static constexpr WindowHandle kGame = 0x3002;
  static constexpr WindowHandle kBrowser = 0x3001;
  static constexpr WindowHandle kDesktop = 0x10010;

  // dpi: the display's, which a browser multiplies into the page zoom.
  explicit SimPlatform(const sim::Scenario& scenario, int dpi = sim::kUnscaledDpi)
      : world_(scenario, &log_),
        view_(scenario.width, scenario.height, sim::display_scale(scenario.zoom, dpi), scenario.zoom.filter) {}

  // How the game is shown: the window's size, and the mapping of its points
  // to the game's (the identity at 100 % on 96 DPI).
  const sim::ZoomedView& view() const { return view_; }

  // The world, its log and the trace, held for as long as the object lives.
  struct Locked {
    std::unique_lock<std::mutex> lock;
    sim::World& world;
    const sim::EventRecorder& log;
    std::vector<Step>& trace;
  };
  Locked lock() { return {std::unique_lock(mu_), world_, log_, trace_}; }

  sim::Ms now() {
    std::lock_guard l(mu_);
    return world_.now();
  }
  void advance(sim::Ms ms) {
    std::lock_guard l(mu_);
    world_.advance(ms);
  }
  void add_pause(sim::Ms ms) {
    std::lock_guard l(mu_);
    Step s;
    s.kind = Step::Kind::kPause;
    s.t = world_.now();
    s.ms = ms;
    trace_.push_back(std::move(s));
  }
  // The run as the routines made it: the looks for the dialogs that refuse
  // clicks (the revive dialog, the reconnect dialog) that every click makes
  // first (the click guard, engine/tasks/session_check.h) are left out where
  // they found nothing and the click followed, so that a click follows the
  // search that found its target. raw_trace() keeps them.
  std::vector<Step> trace() {
    std::lock_guard l(mu_);
    std::vector<Step> out;
    bool click_follows = false;  // only guard looks lie between this step and a click
    for (std::size_t i = trace_.size(); i-- > 0;) {
      const Step& s = trace_[i];
      const bool guard = s.kind == Step::Kind::kSearch && click_follows && !found_point(s.search.result) &&
                         (s.search.names.rfind("huichengfuhuo", 0) == 0 || s.search.names.rfind("chonglianjie", 0) == 0);
      click_follows = s.kind == Step::Kind::kClick || guard;
      if (!guard) out.push_back(s);
    }
    std::reverse(out.begin(), out.end());
    return out;
  }
  std::vector<Step> raw_trace() {
    std::lock_guard l(mu_);
    return trace_;
  }
  std::vector<Message> messages() {
    std::lock_guard l(mu_);
    return messages_;
  }
  void clear_trace() {
    std::lock_guard l(mu_);
    trace_.clear();
    messages_.clear();
  }
  int captures() {
    std::lock_guard l(mu_);
    return captures_;
  }
  // Paints over every captured frame (after the world drew it), for frames
  // the world cannot show by itself; clicks still go to the world as it is.
  void set_retouch(std::function<void(scan::Image&)> retouch) {
    std::lock_guard l(mu_);
    retouch_ = std::move(retouch);
  }
  // A slow window: for `lag` ms of world time after a click reaches the
  // world, captures still show the frame from before that click (a busy game
  // draws late; clicks in the meantime are handled but not yet drawn).
  void set_redraw_lag(sim::Ms lag) {
    std::lock_guard l(mu_);
    redraw_lag_ = lag;
  }
  // A window that has not painted yet: captures before world time `until`
  // show black all over, as a screen shows a window just moved there.
  void paint_late(sim::Ms until) {
    std::lock_guard l(mu_);
    painted_at_ = until;
  }
  // A game that stops answering: posted messages are still recorded, but
  // no longer reach the world.
  void set_deliver(bool deliver) {
    std::lock_guard l(mu_);
    deliver_ = deliver;
  }

  // How captures go from now on: kHidden, kCopyHung or kNoWindow give no
  // frame (the browser minimised, covered, hung or closing), while the world
  // goes on as before; kFromScreen gives the world's frame, told as a copy of
  // the screen.
  void set_captured(capture::Captured captured) {
    std::lock_guard l(mu_);
    captured_ = captured;
  }

  // From the nth `event` the world logs from now on (1: the next), for `span`
  // ms of world time, captures go as `captured` (a window minimised,
  // covered or hung just then); then they give frames again.
  void blind_after(std::string event, int nth, capture::Captured captured, sim::Ms span) {
    std::lock_guard l(mu_);
    blind_ = {std::move(event), nth, captured, span, log_.events().size(), -1};
  }

  // The nth click from now (1: the next) is lost on its way, as a click the
  // game missed: its press and release never reach the world.
  void lose_click(int nth) {
    std::lock_guard l(mu_);
    lose_in_ = nth;
  }

  // engine::SearchObserver
  void searched(const engine::SearchCall& call) override {
    std::lock_guard l(mu_);
    Step s;
    s.kind = Step::Kind::kSearch;
    s.t = world_.now();
    s.search = call;
    trace_.push_back(std::move(s));
  }

  // engine::Platform
  WindowHandle window_under_cursor() override {
    std::lock_guard l(mu_);
    return inside(cursor_x_, cursor_y_) && world_.browser_open() ? kGame : kDesktop;
  }
  WindowHandle root_owner(WindowHandle w) override { return w == kGame ? kBrowser : w; }
  void move_window(WindowHandle, int, int, int, int, bool) override {}
  capture::Captured capture(WindowHandle w, capture::CaptureMode, scan::Image& frame) override {
    if (w != kGame) return capture::Captured::kNoWindow;
    std::lock_guard l(mu_);
    if (!world_.browser_open()) return capture::Captured::kNoWindow;
    ++captures_;
    if (!capture::gave_frame(captured_)) return captured_;
    if (const auto blind = blinded()) return *blind;
    if (world_.now() < painted_at_) {
      frame = scan::Image(view_.width(), view_.height());
      return captured_;
    }
    const scan::Image& drawn = world_.now() < drawn_at_ ? undrawn_ : world_.frame();
    if (view_.unscaled()) {
      frame = drawn;
      if (retouch_) retouch_(frame);
      return captured_;
    }
    // The retouch paints in the game's own pixels, before the browser zooms.
    if (retouch_) {
      scan::Image game = drawn;
      retouch_(game);
      frame = view_.show(game);
    } else {
      frame = view_.show(drawn);
    }
    return captured_;
  }
  WindowHandle desktop_window() override { return kDesktop; }
  // The browser program launched again with the game's address: a new
  // window after the browser closed, else the page loaded anew in it.
  void launch_browser() {
    std::lock_guard l(mu_);
    if (world_.browser_open()) world_.reload_page();
    else world_.reopen();
  }

  void post_message(WindowHandle w, unsigned m, std::uintptr_t wp, std::intptr_t lp) override {
    std::lock_guard l(mu_);
    messages_.push_back({world_.now(), w, m, wp, lp});
    if (w != kGame || !world_.browser_open()) return;
    if (m == engine::kWmKeyDown) {
      world_.key_down(int(wp));
      return;
    }
    if (m == engine::kWmLButtonDown && lose_in_ > 0 && --lose_in_ == 0) losing_ = true;
    if (!deliver_ || losing_) {
      if (m == engine::kWmLButtonUp) {
        trace_.push_back(lost_click(lp));
        losing_ = false;
      }
      return;
    }
    const sim::Point game = view_.to_game(x_of(lp), y_of(lp));
    const int x = game.x, y = game.y;
    const auto wparam = std::uint32_t(wp);
    switch (m) {
      case engine::kWmMouseMove: world_.mouse_move(x, y, wparam); break;
      case engine::kWmLButtonDown: world_.mouse_down(x, y, wparam); break;
      case engine::kWmLButtonUp: {
        if (redraw_lag_ > 0 && world_.now() >= drawn_at_) {
          undrawn_ = world_.frame();
          drawn_at_ = world_.now() + redraw_lag_;
        }
        const std::size_t before = log_.events().size();
        world_.mouse_up(x, y, wparam);
        Step s = lost_click(lp);
        s.target = "(no click)";  // pressed and released on different things
        for (std::size_t i = before; i < log_.events().size(); ++i)
          if (log_.events()[i].name == "click") s.target = log_.events()[i].text("target");
        trace_.push_back(std::move(s));
        break;
      }
      default: break;
    }
  }
  bool client_origin(WindowHandle w, int& x, int& y) override {
    if (w != kGame) return false;
    std::lock_guard l(mu_);
    if (!world_.browser_open()) return false;  // the browser closed with its window
    x = origin_.x;
    y = origin_.y;
    return true;
  }
  // Where the game window's client area lies on the screen (by default at
  // its top left).
  void set_game_origin(int x, int y) {
    std::lock_guard l(mu_);
    origin_ = {x, y};
  }
  void set_cursor_pos(int screen_x, int screen_y) override {
    std::lock_guard l(mu_);
    // In the game window's pixels from here on, as the steps keep them.
    const int x = screen_x - origin_.x, y = screen_y - origin_.y;
    cursor_x_ = x;
    cursor_y_ = y;
    Step s;
    s.kind = Step::Kind::kCursor;
    s.t = world_.now();
    s.x = x;
    s.y = y;
    const sim::Point game = view_.to_game(x, y);
    s.game_x = game.x;
    s.game_y = game.y;
    trace_.push_back(std::move(s));
    if (inside(x, y)) {
      world_.hover(game.x, game.y);
    } else {
      world_.hover_leave();
    }
  }

 private:
  // The point as the window reads it (GET_X_LPARAM / GET_Y_LPARAM): the
  // low and high words, signed.
  static int x_of(std::intptr_t lp) { return std::int16_t(std::uint16_t(std::uintptr_t(lp) & 0xffff)); }
  static int y_of(std::intptr_t lp) { return std::int16_t(std::uint16_t((std::uintptr_t(lp) >> 16) & 0xffff)); }

  // A click step at lParam's point that the world never saw.
  Step lost_click(std::intptr_t lp) const {
    Step s;
    s.kind = Step::Kind::kClick;
    s.t = world_.now();
    s.x = x_of(lp);
    s.y = y_of(lp);
    const sim::Point game = view_.to_game(s.x, s.y);
    s.game_x = game.x;
    s.game_y = game.y;
    s.target = "(not delivered)";
    return s;
  }
  // How a capture goes while blind_after holds; nothing when it gives the
  // frame as set_captured says.
  std::optional<capture::Captured> blinded() {
    Blind& b = blind_;
    if (b.event.empty()) return std::nullopt;
    for (; b.since == -1 && b.checked < log_.events().size(); ++b.checked)
      if (log_.events()[b.checked].name == b.event && --b.nth == 0) b.since = world_.now();
    if (b.since == -1 || world_.now() >= b.since + b.span) return std::nullopt;
    return b.captured;
  }

  // Over the game's window, in window (screen) pixels.
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < view_.width() && y < view_.height(); }

  std::mutex mu_;
  sim::EventRecorder log_;
  sim::World world_;
  sim::ZoomedView view_;
  std::vector<Step> trace_;
  std::vector<Message> messages_;
  int captures_ = 0;
  capture::Captured captured_ = capture::Captured::kFromWindow;
  struct Blind {
    std::string event;  // "": none
    int nth = 0;
    capture::Captured captured = capture::Captured::kHidden;
    sim::Ms span = 0;
    std::size_t checked = 0;  // events looked at so far
    sim::Ms since = -1;        // world time of the nth event; -1 before it
  } blind_;
  bool deliver_ = true;
  int lose_in_ = 0;
  bool losing_ = false;
  sim::Ms redraw_lag_ = 0;
  sim::Ms painted_at_ = 0;  // captures before this world time show black
  sim::Ms drawn_at_ = 0;   // captures before this world time show undrawn_
  scan::Image undrawn_;
  std::function<void(scan::Image&)> retouch_;
  int cursor_x_ = -1, cursor_y_ = -1;  // in the game window's pixels
  sim::Point origin_;                   // the game window's client origin on the screen
};

}  // namespace vxmr::testing
