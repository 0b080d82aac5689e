// The schedule, the record of runs and the phone messages, in the window:
// a timer of the main window ticks the schedule once a second, and every
// start and stop of the tasks, whoever makes it, is told here.
#pragma once

#include <windows.h>

#include <string>

#include "app/run_history.h"
#include "app/schedule.h"

namespace vxmr::app {

inline constexpr UINT_PTR kScheduleTimerId = 2;

// From the window's creation on: reads the settings, marks the rows a killed
// process left "running" and starts the timer.
void start_schedule(HWND window);
void on_schedule_timer();
// At the window's end: a run under way ends as closed; queued messages get
// a moment to go out.
void stop_schedule(HWND window, bool tasks_were_running);

// Told by the start and stop of the tasks, on the user-interface thread.
void on_run_started();
void on_run_ended(RunEnd how);

// " · 下次定时：明天 04:10" for the tray tip; "" without a schedule.
std::string schedule_glance();

// The tray icon's menu (right click): the schedule, skipping its next run,
// opening the record of runs.
void show_tray_menu(HWND owner);
TrayMenuFacts tray_menu_facts();
// The player ticked or unticked the skip entry.
void toggle_skip_next();

// One POST of a message's body to address, within the notice deadline; ""
// when the server took it, else why not (never the address itself).
std::string post_notice(const std::string& address, const std::string& body);

}  // namespace vxmr::app
