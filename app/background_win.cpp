#include "app/background_win.h"

#include <shellapi.h>

#include <cwchar>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "app/bounded_call_win.h"
#include "app/globals.h"
#include "app/minimise_watch.h"
#include "app/schedule_win.h"
#include "app/shell_win.h"
#include "base/scoped_win.h"
#include "app/status_glance.h"
#include "app/window_layout.h"
#include "base/run_log.h"
#include "base/wide_win.h"
#include "engine/core/activity.h"
#include "engine/screen/binding.h"
#include "engine/core/clock.h"
#include "engine/core/outcomes.h"
#include "engine/core/worker.h"
#include "engine/screen/player_watch.h"

namespace vxmr::app {
namespace {

constexpr UINT kTrayIconId = 1;
constexpr wchar_t kTrayTip[] = L"《Vexmoor》Korrin助手正在后台运行！";
constexpr char kOwnerClass[] = "HideTaskbar";
// How the program recognises its own owner windows.
constexpr LONG kOwnerExStyle = 0x180;    // WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE
constexpr LONG kOwnerStyle = 0x4C00000;  // WS_CAPTION | WS_CLIPSIBLINGS, not visible

HWND browser() { return reinterpret_cast<HWND>(browser_window.load()); }

// Written once by the owner-window thread, polled by the caller.
using SharedOwner = std::atomic<LONG_PTR>;
constexpr LONG_PTR kOwnerPending = -1;

DWORD WINAPI owner_window_thread(LPVOID param) {
  auto* shared = static_cast<SharedOwner*>(param);
  HMODULE user32 = GetModuleHandleA("user32.dll");
  WNDCLASSA wc{};
  wc.style = CS_VREDRAW | CS_HREDRAW;
  // Through void*: a FARPROC and a window procedure differ in type only.
  wc.lpfnWndProc = reinterpret_cast<WNDPROC>(reinterpret_cast<void*>(GetProcAddress(user32, "DefWindowProcA")));
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kOwnerClass;
  RegisterClassA(&wc);  // fails harmlessly when the class exists
  HWND owner = CreateWindowExA(kOwnerExStyle, kOwnerClass, "", kOwnerStyle, 0, 0, 0, 0, nullptr, nullptr,
                               wc.hInstance, nullptr);
  shared->store(reinterpret_cast<LONG_PTR>(owner));
  if (owner) {
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  return 0;
}

bool taskbar_button_shown(HWND window) {
  if (!IsWindow(window)) return false;
  HWND owner = reinterpret_cast<HWND>(GetWindowLongPtrA(window, GWLP_HWNDPARENT));
  const bool ours = owner && GetWindowLongA(owner, GWL_EXSTYLE) == kOwnerExStyle &&
                    GetWindowLongA(owner, GWL_STYLE) == kOwnerStyle;
  return !ours;
}

bool hide_taskbar_button(HWND window) {
  if (!IsWindow(window)) return false;
  if (!taskbar_button_shown(window)) return true;
  // The variable lives until the owner thread has written it: the caller
  // waits for that below, and the thread touches it only before.
  auto shared = std::make_unique<SharedOwner>(kOwnerPending);
  if (!win::ScopedHandle(CreateThread(nullptr, 0, owner_window_thread, shared.get(), 0, nullptr)).valid()) return false;
  while (shared->load() == kOwnerPending) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(1);  // let the owner thread run rather than spin
  }
  const LONG_PTR owner = shared->load();
  if (owner == 0) return false;
  SetWindowLongPtrA(window, GWLP_HWNDPARENT, owner);
  return true;
}

bool show_taskbar_button(HWND window) {
  if (!IsWindow(window)) return false;
  if (taskbar_button_shown(window)) return true;
  const bool was_minimised = IsIconic(window);
  const bool was_visible = IsWindowVisible(window);
  HWND owner = reinterpret_cast<HWND>(GetWindowLongPtrA(window, GWLP_HWNDPARENT));
  SetWindowLongPtrA(window, GWLP_HWNDPARENT, 0);
  PostThreadMessageA(GetWindowThreadProcessId(owner, nullptr), WM_QUIT, 0, 0);
  SendMessageA(owner, WM_CLOSE, 0, 0);
  SendMessageA(window, WM_SETREDRAW, 0, 0);
  ShowWindow(window, SW_SHOWMINNOACTIVE);
  if (!was_minimised) ShowWindow(window, SW_SHOWNOACTIVATE);
  SendMessageA(window, WM_SETREDRAW, 1, 0);
  if (!was_visible) ShowWindow(window, SW_HIDE);
  return true;
}

HICON tray_icon() {
  static HICON icon = [] {
    const auto file = program_dir() / L"vxmr.ico";
    HICON i = static_cast<HICON>(LoadImageW(nullptr, file.c_str(), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                            GetSystemMetrics(SM_CYSMICON), LR_LOADFROMFILE));
    if (!i) {
      i = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON,
                                        GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    }
    return i;
  }();
  return icon;
}

// Touched only on the user-interface thread.
bool g_tray_shown = false;

// The fixed text of background mode, and below it what the tasks are doing.
std::wstring current_tray_tip() {
  const engine::ActivityStatus a = engine::activity_status();
  char at[8] = "";
  if (!a.last.empty()) {
    const std::time_t t = std::chrono::system_clock::to_time_t(a.last_done);
    std::tm local{};
    localtime_s(&local, &t);
    std::snprintf(at, sizeof at, "%02d:%02d", local.tm_hour, local.tm_min);
  }
  char player_until[16] = "";
  if (const auto player = engine::player_status()) {
    const std::time_t t = std::chrono::system_clock::to_time_t(player->goes_on_at);
    std::tm local{};
    localtime_s(&local, &t);
    std::snprintf(player_until, sizeof player_until, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  }
  return widen(tray_tip(narrow(kTrayTip), status_line(tasks_running(), a.now, a.last, at, a.last_outcome,
                                                       engine::day_in_short(engine::day_counts()), player_until) +
                                             schedule_glance()));
}

NOTIFYICONDATAW tray_data(HWND owner) {
  NOTIFYICONDATAW nid{};
  nid.cbSize = sizeof nid;
  nid.hWnd = owner;
  nid.uID = kTrayIconId;
  return nid;
}

std::unique_ptr<engine::Worker> g_watcher;
BackgroundRequest g_minimised_request;  // never destroyed before the watcher: a global of the program

// Answers the watcher's request when it goes: held by the calls into the
// browser, wherever they end (or by nothing, when no thread could make them).
struct AnswerWhenDone {
  ~AnswerWhenDone() { g_minimised_request.answered(); }
};

}  // namespace

void set_window_opacity(HWND window, BYTE alpha) {
  // Added to the browser's own extended styles, never in their place: they
  // would be lost for good when the window is made opaque again.
  const LONG styles = GetWindowLongA(window, GWL_EXSTYLE);
  if (!(styles & WS_EX_LAYERED)) SetWindowLongA(window, GWL_EXSTYLE, styles | WS_EX_LAYERED);
  SetLayeredWindowAttributes(window, 0, alpha, LWA_ALPHA);
}

bool set_taskbar_button(HWND window, TaskbarButton mode) {
  switch (mode) {
    case TaskbarButton::kHide: return hide_taskbar_button(window);
    case TaskbarButton::kShow: return show_taskbar_button(window);
    case TaskbarButton::kQuery: return taskbar_button_shown(window);
  }
  return false;
}

void set_topmost(HWND window, bool on) {
  SetWindowPos(window, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void show_tray_icon(HWND owner) {
  NOTIFYICONDATAW nid = tray_data(owner);
  nid.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE;
  nid.uCallbackMessage = kTrayMessage;
  nid.hIcon = tray_icon();
  const std::wstring tip = current_tray_tip();
  wcsncpy(nid.szTip, tip.c_str(), std::size(nid.szTip) - 1);
  if (!Shell_NotifyIconW(NIM_MODIFY, &nid)) Shell_NotifyIconW(NIM_ADD, &nid);
  g_tray_shown = true;
}

void refresh_tray_tip(HWND owner) {
  if (!g_tray_shown) return;
  NOTIFYICONDATAW nid = tray_data(owner);
  nid.uFlags = NIF_TIP;
  const std::wstring tip = current_tray_tip();
  wcsncpy(nid.szTip, tip.c_str(), std::size(nid.szTip) - 1);
  Shell_NotifyIconW(NIM_MODIFY, &nid);
}

namespace {
std::mutex g_balloon_mu;
std::string g_balloon_title, g_balloon_text;  // the newest waiting, guarded by g_balloon_mu
}  // namespace

void post_give_up_balloon(HWND owner, std::string_view title_utf8, const std::string& text_utf8) {
  {
    std::lock_guard lock(g_balloon_mu);
    g_balloon_title = title_utf8;
    g_balloon_text = text_utf8;
  }
  PostMessageW(owner, kBalloonMessage, 0, 0);
}

void show_waiting_balloon(HWND owner) {
  std::string title, text;
  {
    std::lock_guard lock(g_balloon_mu);
    title = std::exchange(g_balloon_title, {});
    text = std::exchange(g_balloon_text, {});
  }
  if (text.empty() || !g_tray_shown) return;
  NOTIFYICONDATAW nid = tray_data(owner);
  nid.uFlags = NIF_INFO;
  nid.dwInfoFlags = NIIF_WARNING;
  const std::wstring wide_title = widen(title);
  const std::wstring body = widen(text);
  wcsncpy(nid.szInfoTitle, wide_title.c_str(), std::size(nid.szInfoTitle) - 1);
  wcsncpy(nid.szInfo, body.c_str(), std::size(nid.szInfo) - 1);
  Shell_NotifyIconW(NIM_MODIFY, &nid);
  run_log("tray: balloon shown: " + title + ": " + text);
}

void remove_tray_icon(HWND owner) {
  NOTIFYICONDATAW nid = tray_data(owner);
  Shell_NotifyIconW(NIM_DELETE, &nid);
  g_tray_shown = false;
}

void on_background_button() {
  // During the start-up the tasks cannot start: hiding now would leave the
  // player believing they run in the background. The button says so, as the
  // start button does, until the start-up is done.
  if (!startup_done()) {
    run_log("background refused: the start-up has not taken the browser yet");
    return;
  }
  if (!tasks_running()) start_tasks_from_ui();
  HWND b = browser();
  call_within(kBrowserCallBound, [b] {
    set_taskbar_button(b, TaskbarButton::kHide);
    set_window_opacity(b, 0);
  });
  ShowWindow(main_window(), SW_HIDE);
  show_tray_icon(main_window());
}

int tray_action_of(LPARAM mouse_message) {
  switch (LOWORD(mouse_message)) {
    case WM_LBUTTONDOWN: return 1;
    case WM_LBUTTONUP: return 2;  // the click that restores
    case WM_LBUTTONDBLCLK: return 3;
    case WM_RBUTTONDOWN: return 4;
    case WM_RBUTTONUP: return 5;
    case WM_RBUTTONDBLCLK: return 6;
    case WM_MBUTTONDOWN: return 7;
    case WM_MBUTTONUP: return 8;
    default: return 0;  // pointer moves and the rest are no action
  }
}

bool in_background() { return g_tray_shown; }

void on_tray_event(int action) {
  if (action == 0) return;
  // The menu belongs to the icon: only while it shows, and after the
  // docking below, since it waits for the player's choice.
  const bool menu = action == kTrayMenuAction && in_background();
  HWND b = browser();
  if (action == 2) {
    call_within(kBrowserCallBound, [b] { set_window_opacity(b, 255); });
    ShowWindow(main_window(), SW_SHOW);
    remove_tray_icon(main_window());
    call_within(kBrowserCallBound, [b] {
      OpenIcon(b);
      set_topmost(b, false);
      set_taskbar_button(b, TaskbarButton::kShow);
    });
  }
  place_browser();
  if (menu) show_tray_menu(main_window());
}

void on_browser_minimised() {
  HWND b = browser();
  call_within(kBrowserCallBound, [b, answer = std::make_shared<AnswerWhenDone>()] {
    OpenIcon(b);
    set_window_opacity(b, 0);
    set_taskbar_button(b, TaskbarButton::kHide);
  });
  ShowWindow(main_window(), SW_HIDE);
  show_tray_icon(main_window());
}

void on_browser_reopened(WindowHandle reopened) {
  browser_window = reopened;
  if (!in_background()) return;
  HWND b = browser();
  call_within(kBrowserCallBound, [b] {
    set_taskbar_button(b, TaskbarButton::kHide);
    set_window_opacity(b, 0);
  });
}

void start_minimise_watcher(HWND owner) {
  g_watcher = std::make_unique<engine::Worker>([owner] {
    watch_for_minimise(
        g_minimised_request, [] { return IsIconic(browser()) != FALSE; },
        [owner] {
          if (!PostMessageW(owner, kBrowserMinimisedMessage, 0, 0)) g_minimised_request.answered();
        },
        [] { engine::pause_ms(kWatcherPauseMs); });
  }, "浏览器监视");
}

void stop_minimise_watcher() {
  if (g_watcher) g_watcher->stop_and_wait(engine::kStopBound);
  g_watcher.reset();
}

}  // namespace vxmr::app
