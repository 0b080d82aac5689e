// The assistant's Win32 shell: the main window, its start-up and shut-down.
#pragma once

#include <windows.h>

#include "app/run_history.h"
#include "app/startup_logic.h"
#include "app/window_layout.h"

namespace vxmr::app {

// Process start: creates the process-wide objects and the main window, runs
// the message loop until the window is gone. Returns the exit code.
int run_program(HINSTANCE instance);

// The assistant window (0 before it exists).
HWND main_window();
HWND control(ControlId id);

// Main window events.
void on_window_created(HWND window);
// The start-up's slow steps are done (posted by its thread as
// kStartupDoneMessage, wParam 1 when the browser was started): the browser
// is taken and docked, start is allowed.
void on_startup_done(bool browser_started);
bool startup_done();
inline constexpr UINT kStartupDoneMessage = WM_APP + 2;
void on_window_destroyed(HWND window);
// The frozen-display watcher (frozen_watch.h), from start-up to the end.
void start_frozen_display_watcher();
void stop_frozen_display_watcher();
void on_control_command(HWND window, ControlId id, int notification);

// The one placement of the browser window: left of the docked assistant.
void place_browser();

// screen_height minus the bottom of the desktop work area.
int get_taskbar_height(int screen_height);

// GetVersion, classified.
int classify_os_version();

// The start button: starts the tasks while they are stopped, else stops them.
void on_start_button();
// Starts the tasks and shows the button as "停止任务" (also the background
// button's way in).
void start_tasks_from_ui();
// Stops the tasks, docks the browser again and shows "开始任务"; the record
// of runs says who stopped them.
void stop_tasks_from_ui(RunEnd how = RunEnd::kPlayer);
bool tasks_running();
// The tasks ended by themselves (a recovery of the game that failed): posted
// by the task loop, the window shows them stopped.
inline constexpr UINT kTasksEndedMessage = WM_APP + 6;
// A recovery opened the browser anew (posted by the task loop, the new
// browser's handle in wParam): the window takes it for the browser it docks
// and hides (on_browser_reopened, background_win.h). Not WM_APP + 7: the
// tests' stand-in browsers use that one.
inline constexpr UINT kBrowserReopenedMessage = WM_APP + 8;

// The player's glance from outside the window: the stop key (a global hot
// key, from the settings, default Ctrl+Alt+F12) and the tray tip's status,
// brought up to date every second while the tray icon shows.
void start_glance(HWND window);
// Reads the stop key from the settings file again and registers it if it
// changed (at every start of the tasks, so an edit of vxmr.ini needs no
// restart); a key that cannot be registered leaves the one before.
void register_stop_key(HWND window);
void stop_glance(HWND window);
void on_stop_key();
void on_status_timer();
inline constexpr int kStopKeyId = 1;
inline constexpr UINT_PTR kStatusTimerId = 1;

// The start page (vendor address or the advert's) in the browser; whether
// the browser was started.
bool open_start_page(const std::string& stamp);
// Starts the browser program with address as its one argument; false when
// the program was not found.
bool open_in_browser(const std::string& address);
// A shown top-level window of the browser process open_in_browser started
// last, or null (none started, it has no window yet, or it handed the page
// to another process).
HWND started_browser_window();

// Opens a web address with the system's handler for web addresses.
void open_link(const std::string& address);

}  // namespace vxmr::app
