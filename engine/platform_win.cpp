// The Win32 platform: thin glue from the engine's needs to the system.
#include <windows.h>

#include <cwchar>
#include <iterator>

#include "engine/platform.h"
#include "scan/capture_win.h"

namespace vxmr::engine {
namespace {

HWND hwnd(WindowHandle w) { return reinterpret_cast<HWND>(w); }
WindowHandle handle(HWND w) { return reinterpret_cast<WindowHandle>(w); }

scan::CaptureMode capture_mode(DisplayMode m) {
  switch (m) {
    case DisplayMode::kBackground: return scan::CaptureMode::kBackground;
    case DisplayMode::kWindowDc: return scan::CaptureMode::kWindowDc;
    case DisplayMode::kScreen: return scan::CaptureMode::kScreen;
  }
  return scan::CaptureMode::kScreen;
}

class Win32Platform final : public Platform {
 public:
  WindowHandle window_under_cursor() override {
    POINT p{};
    if (!GetCursorPos(&p)) return 0;
    return handle(WindowFromPoint(p));
  }
  WindowHandle root_owner(WindowHandle w) override { return handle(GetAncestor(hwnd(w), GA_ROOTOWNER)); }
  bool window_rect(WindowHandle w, WindowRect& r) override {
    RECT rc{};
    if (!GetWindowRect(hwnd(w), &rc)) return false;
    r = {rc.left, rc.top, rc.right, rc.bottom};
    return true;
  }
  void move_window(WindowHandle w, int x, int y, int width, int height, bool repaint) override {
    // MoveWindow on another program's window waits for its thread, without
    // limit when that program hangs; the asynchronous form only asks it.
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS | (repaint ? 0 : SWP_NOREDRAW);
    SetWindowPos(hwnd(w), nullptr, x, y, width, height, flags);
  }
  bool can_be_game(WindowHandle w) override {
    HWND h = hwnd(w);
    if (!h || !IsWindow(h)) return false;
    DWORD pid = 0;
    GetWindowThreadProcessId(h, &pid);
    if (pid == GetCurrentProcessId()) return false;  // the assistant's own window
    HWND root = GetAncestor(h, GA_ROOT);
    if (h == GetDesktopWindow() || root == GetDesktopWindow() || root == GetShellWindow()) return false;
    wchar_t name[64] = L"";
    GetClassNameW(root, name, int(std::size(name)));
    for (const wchar_t* shell : {L"Progman", L"WorkerW", L"Shell_TrayWnd", L"Shell_SecondaryTrayWnd"})
      if (std::wcscmp(name, shell) == 0) return false;
    return true;
  }
  bool capture(WindowHandle w, DisplayMode mode, scan::Image& frame) override {
    return scan::capture_window(hwnd(w), capture_mode(mode), frame);
  }
  WindowHandle desktop_window() override { return handle(GetDesktopWindow()); }
  void post_message(WindowHandle w, unsigned message, std::uintptr_t wparam, std::intptr_t lparam) override {
    PostMessageA(hwnd(w), message, WPARAM(wparam), LPARAM(lparam));
  }
  bool client_origin(WindowHandle w, int& x, int& y) override {
    POINT p{0, 0};
    if (!ClientToScreen(hwnd(w), &p)) return false;
    x = p.x;
    y = p.y;
    return true;
  }
  void set_cursor_pos(int x, int y) override { SetCursorPos(x, y); }
};

}  // namespace

Platform* default_platform() {
  // Never destroyed: a worker left to end on its own may still capture or
  // click while the process exits.
  static Win32Platform* win32 = new Win32Platform;
  return win32;
}

}  // namespace vxmr::engine
