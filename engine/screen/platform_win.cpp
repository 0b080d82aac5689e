// The Win32 platform: thin glue from the engine's needs to the system.
#include <windows.h>

#include <atomic>
#include <cwchar>
#include <iterator>
#include <string>

#include "base/run_log.h"
#include "base/wide_win.h"
#include "engine/screen/platform.h"
#include "capture/capture_win.h"

namespace vxmr::engine {
namespace {

HWND hwnd(WindowHandle w) { return reinterpret_cast<HWND>(w); }
WindowHandle handle(HWND w) { return reinterpret_cast<WindowHandle>(w); }

class Win32Platform final : public Platform {
 public:
  WindowHandle window_under_cursor() override {
    POINT p{};
    if (!GetCursorPos(&p)) return 0;
    return handle(WindowFromPoint(p));
  }
  WindowHandle root_owner(WindowHandle w) override { return handle(GetAncestor(hwnd(w), GA_ROOTOWNER)); }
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
  capture::Captured capture(WindowHandle w, capture::CaptureMode mode, scan::Image& frame) override {
    capture::Captured captured = capture::Captured::kNoWindow;
    capture::capture_window(hwnd(w), mode, frame, &captured);
    return captured;
  }
  WindowHandle desktop_window() override { return handle(GetDesktopWindow()); }
  void post_message(WindowHandle w, unsigned message, std::uintptr_t wparam, std::intptr_t lparam) override {
    const bool posted = PostMessageA(hwnd(w), message, WPARAM(wparam), LPARAM(lparam)) != 0;
    if (posted != posted_.exchange(posted))
      run_log(posted ? "clicks reach the game window again"
                     : "clicks refused: the game window " + describe_window(w) + " is gone");
  }
  bool client_origin(WindowHandle w, int& x, int& y) override {
    POINT p{0, 0};
    if (!ClientToScreen(hwnd(w), &p)) return false;
    x = p.x;
    y = p.y;
    return true;
  }
  void set_cursor_pos(int x, int y) override { SetCursorPos(x, y); }
  bool cursor_pos(int& x, int& y) override {
    POINT p{};
    if (!GetCursorPos(&p)) return false;
    x = p.x;
    y = p.y;
    return true;
  }
  std::optional<OnScreen> on_screen(WindowHandle w) override {
    RECT whole{}, shown{};
    if (!capture::shown_on_screen(hwnd(w), whole, shown)) return std::nullopt;
    OnScreen s{whole.right - whole.left, whole.bottom - whole.top};
    if (IsRectEmpty(&shown)) {
      s.hidden_left = s.width;  // nothing of it shows
      return s;
    }
    s.hidden_left = shown.left - whole.left;
    s.hidden_top = shown.top - whole.top;
    s.hidden_right = whole.right - shown.right;
    s.hidden_bottom = whole.bottom - shown.bottom;
    return s;
  }
  std::string describe_window(WindowHandle w) override {
    wchar_t class_name[128] = L"", title[256] = L"";
    GetClassNameW(hwnd(w), class_name, int(std::size(class_name)));
    // For another program's window this reads the caption the system keeps
    // and sends no message, so a hung browser cannot hold the caller up.
    GetWindowTextW(hwnd(w), title, int(std::size(title)));
    RECT r{};
    GetWindowRect(hwnd(w), &r);
    return Platform::describe_window(w) + " (class \"" + narrow(class_name) + "\", title \"" + narrow(title) + "\", " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) + ")";
  }

 private:
  std::atomic<bool> posted_{true};
};

}  // namespace

Platform* default_platform() {
  // Never destroyed: a worker left to end on its own may still capture or
  // click while the process exits.
  static Win32Platform* win32 = new Win32Platform;
  return win32;
}

}  // namespace vxmr::engine
