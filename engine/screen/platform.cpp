#include "engine/screen/platform.h"

#include <atomic>
#include <cstdio>

namespace vxmr::engine {

Platform* default_platform();  // Win32 in the Windows build, none natively

namespace {

// A platform that has nothing: no windows, no pixels, no effect. Natively it
// stands until a test installs its own.
class NoPlatform final : public Platform {
 public:
  WindowHandle window_under_cursor() override { return 0; }
  WindowHandle root_owner(WindowHandle) override { return 0; }
  void move_window(WindowHandle, int, int, int, int, bool) override {}
  capture::Captured capture(WindowHandle, capture::CaptureMode, scan::Image&) override {
    return capture::Captured::kNoWindow;
  }
  WindowHandle desktop_window() override { return 0; }
  void post_message(WindowHandle, unsigned, std::uintptr_t, std::intptr_t) override {}
  bool client_origin(WindowHandle, int&, int&) override { return false; }
  void set_cursor_pos(int, int) override {}
};

std::atomic<Platform*>& current() {
  static std::atomic<Platform*> p{nullptr};
  return p;
}

}  // namespace

std::string Platform::describe_window(WindowHandle window) {
  char text[2 + 2 * sizeof(WindowHandle) + 1];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(window));
  return text;
}

Platform& platform() {
  Platform* p = current().load(std::memory_order_acquire);
  if (p) return *p;
  static NoPlatform* none = new NoPlatform;  // never destroyed, like the Win32 one
  Platform* d = default_platform();
  Platform* expected = nullptr;
  current().compare_exchange_strong(expected, d ? d : none, std::memory_order_acq_rel);
  return *current().load(std::memory_order_acquire);
}

Platform* set_platform(Platform* p) { return current().exchange(p, std::memory_order_acq_rel); }

}  // namespace vxmr::engine
