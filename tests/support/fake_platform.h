// A platform for native tests: windows are rectangles of ours, frames come
// from a callback, and every posted message and cursor move is recorded.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/screen/platform.h"

namespace vxmr::testing {

struct PostedMessage {
  WindowHandle window;
  unsigned message;
  std::uintptr_t wparam;
  std::intptr_t lparam;
  bool operator==(const PostedMessage&) const = default;
};

class FakePlatform : public engine::Platform {
 public:
  static constexpr WindowHandle kDesktop = 0x10010;

  struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
  };
  struct Window {
    Rect rect;
    WindowHandle root_owner = 0;
    int client_x = 0, client_y = 0;  // screen position of the client origin
  };

  void add_window(WindowHandle h, Window w) {
    std::lock_guard lock(mu_);
    windows_[h] = w;
  }
  void remove_window(WindowHandle h) {
    std::lock_guard lock(mu_);
    windows_.erase(h);
  }
  // What window_under_cursor answers for a cursor position.
  std::function<WindowHandle(int x, int y)> window_at = [](int, int) { return WindowHandle(0); };
  // Draws the frame of a capture; false to fail it.
  std::function<bool(WindowHandle, capture::CaptureMode, scan::Image&)> draw = [](WindowHandle, capture::CaptureMode,
                                                                               scan::Image&) { return false; };

  // What on_screen answers for a window (nothing: the system does not say).
  std::function<std::optional<engine::OnScreen>(WindowHandle)> shown = [](WindowHandle) {
    return std::optional<engine::OnScreen>();
  };

  WindowHandle window_under_cursor() override {
    std::lock_guard lock(mu_);
    return window_at(cursor_x_, cursor_y_);
  }
  WindowHandle root_owner(WindowHandle w) override {
    std::lock_guard lock(mu_);
    auto it = windows_.find(w);
    return it == windows_.end() ? 0 : (it->second.root_owner ? it->second.root_owner : w);
  }
  void move_window(WindowHandle w, int x, int y, int width, int height, bool) override {
    std::lock_guard lock(mu_);
    moves.push_back({w, x, y, width, height});
    auto it = windows_.find(w);
    if (it != windows_.end()) it->second.rect = {x, y, x + width, y + height};
  }
  capture::Captured capture(WindowHandle w, capture::CaptureMode mode, scan::Image& frame) override {
    {
      std::lock_guard lock(mu_);
      ++captures;
    }
    return draw(w, mode, frame) ? capture::Captured::kFromWindow : capture::Captured::kNoWindow;
  }
  WindowHandle desktop_window() override { return kDesktop; }
  std::optional<engine::OnScreen> on_screen(WindowHandle w) override { return shown(w); }
  void post_message(WindowHandle w, unsigned m, std::uintptr_t wp, std::intptr_t lp) override {
    std::lock_guard lock(mu_);
    posted.push_back({w, m, wp, lp});
  }
  bool client_origin(WindowHandle w, int& x, int& y) override {
    std::lock_guard lock(mu_);
    auto it = windows_.find(w);
    if (it == windows_.end()) return false;
    x = it->second.client_x;
    y = it->second.client_y;
    return true;
  }
  void set_cursor_pos(int x, int y) override {
    std::lock_guard lock(mu_);
    cursor_x_ = x;
    cursor_y_ = y;
    cursor_moves.push_back({x, y});
  }

  struct Move {
    WindowHandle window;
    int x, y, width, height;
    bool operator==(const Move&) const = default;
  };
  std::vector<PostedMessage> posted;
  std::vector<std::pair<int, int>> cursor_moves;
  std::vector<Move> moves;
  int captures = 0;

 private:
  std::mutex mu_;
  std::map<WindowHandle, Window> windows_;
  int cursor_x_ = 0, cursor_y_ = 0;
};

// Installs a platform for the scope of a test.
class ScopedPlatform {
 public:
  explicit ScopedPlatform(engine::Platform* p) : previous_(engine::set_platform(p)) {}
  ~ScopedPlatform() { engine::set_platform(previous_); }

 private:
  engine::Platform* previous_;
};

}  // namespace vxmr::testing
