// The assistant window: its class, its controls built from the layout table,
// and the dispatch of its events.
#include <windows.h>

#include <vector>

#include "app/background_win.h"
#include "app/schedule_win.h"
#include "app/shell_win.h"
#include "base/scoped_win.h"
#include "base/wide_win.h"
#include "capture/lent_thread.h"

namespace vxmr::app {
namespace {

constexpr wchar_t kWindowClass[] = L"VxmrAssistantWindow";
constexpr int kIconResource = 1;
constexpr COLORREF kLinkColour = RGB(0, 0, 255);
// Posted by a copy that waits for this window's thread to do its display work.
constexpr UINT kDisplayWorkMessage = WM_APP + 4;

HWND g_main_window = nullptr;
std::vector<HFONT> g_fonts;  // released when the window goes

struct KindStyle {
  const wchar_t* window_class;
  DWORD style;
};

KindStyle style_of(ControlKind kind) {
  switch (kind) {
    case ControlKind::kGroupBox: return {L"BUTTON", BS_GROUPBOX};
    case ControlKind::kCheckBox: return {L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP};
    case ControlKind::kButton: return {L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP};
    case ControlKind::kHyperlink: return {L"STATIC", SS_NOTIFY | SS_LEFT};
    case ControlKind::kLabel: return {L"STATIC", SS_LEFT};
  }
  return {L"STATIC", 0};
}

HFONT make_font(std::string_view face, bool underline, int dpi) {
  // A positive height is the cell height: lines stay 12 pixels apart whatever
  // face the system substitutes, so the usage note fits its label.
  const int pixels = scale_for_dpi(kControlFontPixels, dpi);
  HFONT font = CreateFontW(pixels, 0, 0, 0, FW_NORMAL, FALSE, underline, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, widen(face).c_str());
  if (font) g_fonts.push_back(font);
  return font;
}

bool is_link(HWND hwnd) {
  const int id = GetDlgCtrlID(hwnd);
  return id == 超级链接框_新服 || id == 超级链接框1;
}

void create_controls(HWND window, int dpi) {
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE));
  HFONT plain = make_font(kControlFont, false, dpi);
  for (const ControlLayout& control : control_layout(deployment())) {
    const KindStyle ks = style_of(control.kind);
    const LayoutRect r = scale_for_dpi(control.rect, dpi);
    HWND child = CreateWindowExW(0, ks.window_class, widen(control.caption).c_str(), WS_CHILD | WS_VISIBLE | ks.style,
                                 r.left, r.top, r.width, r.height, window,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), instance, nullptr);
    HFONT font = control.font.empty() ? plain : make_font(control.font, control.kind == ControlKind::kHyperlink, dpi);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    if (control.kind == ControlKind::kGroupBox) {
      // A group box only frames: keep it beneath the controls it holds so it
      // never paints over them.
      SetWindowPos(child, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
}

void open_window(HWND hwnd) {
  g_main_window = hwnd;
  // The window's thread loads its cursors through the display connection
  // that copies of the screen go through, so it makes those copies too.
  capture::display_thread().lend([hwnd] { return PostMessageW(hwnd, kDisplayWorkMessage, 0, 0) != 0; });
  create_controls(hwnd, screen_metrics().dpi);
  on_window_created(hwnd);
}

void close_window(HWND hwnd) {
  on_window_destroyed(hwnd);
  // The routines have stopped; a copy still asked for goes on without this
  // thread.
  capture::display_thread().end_loan();
  for (HFONT f : g_fonts) DeleteObject(f);
  g_fonts.clear();
  g_main_window = nullptr;
  PostQuitMessage(0);
}

// A label's colours: links blue, every label on the dialog's face.
LRESULT paint_static(HDC dc, HWND child) {
  if (is_link(child)) SetTextColor(dc, kLinkColour);
  SetBkMode(dc, TRANSPARENT);
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      open_window(hwnd);
      return 0;
    case WM_COMMAND:
      if (lp != 0) on_control_command(hwnd, static_cast<ControlId>(LOWORD(wp)), HIWORD(wp));
      return 0;
    case kTrayMessage:
      on_tray_event(tray_action_of(lp));
      return 0;
    case kBalloonMessage:
      show_waiting_balloon(hwnd);
      return 0;
    case kBrowserMinimisedMessage:
      on_browser_minimised();
      return 0;
    case kDisplayWorkMessage:
      capture::display_thread().serve();
      return 0;
    case kStartupDoneMessage:
      on_startup_done(wp != 0);
      return 0;
    case kTasksEndedMessage:
      if (tasks_running()) stop_tasks_from_ui();
      return 0;
    case kBrowserReopenedMessage:
      on_browser_reopened(static_cast<WindowHandle>(wp));
      return 0;
    case WM_HOTKEY:
      if (wp == kStopKeyId) on_stop_key();
      return 0;
    case WM_TIMER:
      if (wp == kStatusTimerId) on_status_timer();
      if (wp == kScheduleTimerId) on_schedule_timer();
      return 0;
    case WM_CTLCOLORSTATIC:
      return paint_static(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp));
    case WM_SETCURSOR:
      if (is_link(reinterpret_cast<HWND>(wp))) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    case WM_DESTROY:
      close_window(hwnd);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

int screen_dpi() {
  const win::WindowDc screen(nullptr);
  const int dpi = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSY) : kLayoutDpi;
  return dpi > 0 ? dpi : kLayoutDpi;
}

}  // namespace

HWND main_window() { return g_main_window; }

HWND control(ControlId id) { return g_main_window ? GetDlgItem(g_main_window, id) : nullptr; }

int run_program(HINSTANCE instance) {
  // The layout scales with the screen's DPI; start-up measures the rest.
  ScreenMetrics m = screen_metrics();
  m.dpi = screen_dpi();
  set_screen_metrics(m);

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = window_proc;
  wc.hInstance = instance;
  wc.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                           GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), 0));
  wc.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = kWindowClass;
  if (!RegisterClassExW(&wc)) return 1;

  const LayoutRect r = scale_for_dpi(kDesignedWindow, m.dpi);
  HWND window = CreateWindowExW(0, kWindowClass, widen(kWindowTitle).c_str(),
                                WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                                r.left, r.top, r.width, r.height, nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  // Shown without taking the front: the start-up, still under way behind the
  // window, takes whatever window is in front after the start page has
  // opened for the browser, and that must not be this one.
  ShowWindow(window, SW_SHOWNOACTIVATE);
  UpdateWindow(window);

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (IsDialogMessageW(window, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

}  // namespace vxmr::app
