// The computations of start-up that need no window: the Windows version
// classification, the docking rectangles and the first-run stamp.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/globals.h"
#include "app/settings.h"
#include "app/window_layout.h"

namespace vxmr::app {

// os_version_code from a GetVersion value: 6.1 gives 5 (plain image set);
// 5.0, 5.1, 5.2, 6.0, 6.2 give 1, 2, 3, 4, 6; anything else -1.
int classify_os_version(std::uint32_t get_version_value);

// Height of a task bar at the bottom edge: screen height minus the bottom of
// the work area (0 when the task bar sits at another edge).
inline int taskbar_height_from(int screen_height, int work_area_bottom) { return screen_height - work_area_bottom; }

// Width of the strip that the assistant fills at the right screen edge.
int assistant_strip_width(int dpi);

// The assistant docked at the right edge, from the top down to a bottom task
// bar: left screen_width - 180, top 0, width 180 (at 96 DPI).
LayoutRect assistant_dock_rect(const ScreenMetrics& m);

// The browser left of it: x -20, y 0, width screen_width - 160, height
// screen_height - taskbar_height (at 96 DPI): its right edge meets the
// assistant's left edge.
LayoutRect browser_dock_rect(const ScreenMetrics& m);

struct LocalDateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// Whole seconds from the local date-time 1970-01-01 08:00:00 to t: the Unix
// time when the clock runs on UTC+8.
std::int64_t to_unix_time(const LocalDateTime& t);

// The first-run stamp: "安装时间" as stored; when it is exactly "0" (or
// missing) the current time is written first and read back. An empty value
// is a value: it is not stamped.
std::string first_run_stamp(const SettingsFile& settings, const LocalDateTime& now);

// Which window the start-up takes for the browser once the browser has had
// its time to come to the front, and what the run log says of it. The window
// in front is taken, unless it is one of the assistant's own (the player
// clicked the assistant meanwhile): the assistant must never be docked,
// watched or hidden as the browser. Then the window of the browser the
// start-up started is taken, or none (start finds the browser under the
// game).
struct BrowserChoice {
  WindowHandle window = 0;
  std::string said;  // the run log's line
};
BrowserChoice choose_browser(bool browser_started, WindowHandle foreground, bool foreground_is_ours,
                             WindowHandle started_browser);

}  // namespace vxmr::app
