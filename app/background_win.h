// Background mode: the assistant hides, the browser turns fully transparent
// and loses its task-bar button, and a tray icon brings both back. The game
// keeps receiving clicks all the while, since they are posted messages.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "base/window_handle.h"

namespace vxmr::app {

inline constexpr UINT kTrayMessage = WM_APP + 1;
// A give-up's balloon is waiting to be shown (posted by a routine's thread).
inline constexpr UINT kBalloonMessage = WM_APP + 3;
// The minimise watcher saw the browser minimised (posted by its thread).
inline constexpr UINT kBrowserMinimisedMessage = WM_APP + 5;

// Adds WS_EX_LAYERED to the window's extended styles, then sets the alpha (0
// makes the window invisible, 255 opaque). These three wait for the window's
// thread when it belongs to another program: the assistant calls them on the
// browser only through call_within (bounded_call_win.h).
void set_window_opacity(HWND window, BYTE alpha);

enum class TaskbarButton { kHide = 1, kShow = 2, kQuery = 3 };
// kHide / kShow: true when done (or already so); kQuery: true while shown.
bool set_taskbar_button(HWND window, TaskbarButton mode);

void set_topmost(HWND window, bool on);

// The tray icon of the assistant window: "vxmr.ico" beside the program, or
// the program's own icon when that file is missing. Setting it again
// replaces it.
void show_tray_icon(HWND owner);
// The tip brought up to date, while the icon shows.
void refresh_tray_tip(HWND owner);
void remove_tray_icon(HWND owner);

// A give-up that keeps coming back, or one that ended the tasks, told to a
// player who looks at the screen: the title and the text wait and the
// window's thread shows them as the tray icon's balloon (while the icon
// shows; the run log has the give-up in any case, and the balloon shown).
inline constexpr char kKeepsFailingTitle[] = "助手一小时来反复未能完成";
inline constexpr char kTasksEndedTitle[] = "游戏没能恢复，任务已停止";
// A game the screen cannot show whole: the assistant plays what shows.
inline constexpr char kGameHiddenTitle[] = "游戏画面有一部分看不到";
void post_give_up_balloon(HWND owner, std::string_view title_utf8, const std::string& text_utf8);
void show_waiting_balloon(HWND owner);

void on_background_button();
// Tray callbacks (the mouse message in lParam) turned into action codes: 2
// for the click that restores (left button released), other codes for other
// clicks; 0 for what is no action (pointer moves).
inline constexpr int kTrayRestoreAction = 2;
// The right button released: the menu (the schedule, the record of runs).
inline constexpr int kTrayMenuAction = 5;
int tray_action_of(LPARAM mouse_message);
void on_tray_event(int action);
// Whether the assistant is in the background (its tray icon shows).
bool in_background();

// The minimise watcher: a round a second for as long as the program runs.
// It posts kBrowserMinimisedMessage to `owner`, whose thread answers it with
// on_browser_minimised.
void start_minimise_watcher(HWND owner);
void stop_minimise_watcher();
void on_browser_minimised();
// A recovery opened the browser anew: it is the browser from now on, and in
// the background it goes out of sight as the one before it did.
void on_browser_reopened(WindowHandle browser);

}  // namespace vxmr::app
