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

// Opens a web address with the system's handler for web addresses.
void open_link(const std::string& address);

}  // namespace vxmr::app
