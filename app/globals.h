// Process-wide values of the shell, set by the start-up sequence on the
// user-interface thread before any other thread of the program starts.
// browser_window is rewritten later while the minimise watcher reads it, so
// it is atomic.
#pragma once

#include <atomic>
#include <filesystem>

#include "base/window_handle.h"

namespace vxmr::app {

// The program's own folder; every file of the program is addressed from it.
std::filesystem::path program_dir();
void set_program_dir(std::filesystem::path dir);

// 1..6 for Windows 5.0, 5.1, 5.2, 6.0, 6.1, 6.2; -1 otherwise. 5 selects the
// plain image set, every other value the _xp set.
inline std::atomic<int> os_version_code{0};

struct ScreenMetrics {
  int screen_width = 0;
  int screen_height = 0;
  int taskbar_height = 0;  // height of a task bar at the bottom edge, else 0
  int dpi = 96;            // the window layout scales with it
};
ScreenMetrics screen_metrics();
void set_screen_metrics(const ScreenMetrics& m);

inline std::atomic<WindowHandle> browser_window{0};

}  // namespace vxmr::app
