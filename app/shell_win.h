// The assistant's Win32 shell: the main window, its start-up and shut-down.
#pragma once

#include <windows.h>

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
void on_window_destroyed(HWND window);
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
bool tasks_running();

// The start page (vendor address or the advert's) in the browser.
void open_start_page(const std::string& stamp);
// Starts the browser program with address as its one argument; false when
// the program was not found.
bool open_in_browser(const std::string& address);

// Opens a web address with the system's handler for web addresses.
void open_link(const std::string& address);

}  // namespace vxmr::app
