// Starting and stopping the tasks at set times of the day, decided as a pure
// function of the local wall clock and of what the schedule did before: the
// window's timer asks at every tick, and the answer (start, stop or
// nothing, with what to say in the run log) is the same whatever the pace
// of the ticks.
//
// The settings (section "option" of vxmr.ini, not written by the program;
// older versions ignore them):
//   定时开始  start times, "HH:MM" on a 24-hour clock, several joined by
//             commas or blanks ("04:10, 20:00")
//   定时停止  stop times in the same form: a run stops at the first of them
//             after its start
//   定时时长  or a run length instead: minutes ("90") or hours and
//             minutes ("1:30"), under a day
// With neither, a scheduled run goes on until the player stops it. A
// malformed value is named in the run log and left out, never guessed.
//
// A scheduled start starts the ticked tasks as the start button does; at its
// end the run stops as the stop button stops it. The schedule never fights
// the player: it stops only a run it started (or one under way at a
// scheduled start, which it then takes over), and a player's stop holds
// until the next scheduled start.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/wall_clock.h"

namespace vxmr::app {

namespace setting_key {
inline constexpr std::string_view kScheduleStarts = "定时开始";
inline constexpr std::string_view kScheduleStops = "定时停止";
inline constexpr std::string_view kScheduleLength = "定时时长";
}  // namespace setting_key

inline constexpr int kMinutesPerDay = 1440;

struct Schedule {
  std::vector<int> starts;  // minutes of the day, ascending, each once
  std::vector<int> stops;   // likewise
  int run_minutes = 0;      // 0: none
  bool empty() const { return starts.empty(); }
  bool operator==(const Schedule&) const = default;
};

struct ScheduleReading {
  Schedule schedule;
  std::vector<std::string> problems;  // one run-log line each
};

// The three settings' texts as read ("" for a missing key).
ScheduleReading read_schedule(std::string_view starts, std::string_view stops, std::string_view length);

// When a run that starts at `start` ends by the schedule: the first stop
// time after it, or start + the run length; nothing without either.
std::optional<LocalSeconds> scheduled_end(const Schedule& schedule, LocalSeconds start);

// What the schedule did before, kept by its caller between ticks.
struct ScheduleState {
  std::optional<LocalSeconds> last_tick;  // the clock at the last tick; none before the first
  LocalSeconds last_due = 0;              // the latest start time dealt with (started, taken over, skipped)
  bool own_run = false;                   // the tasks run because of the schedule
  std::optional<LocalSeconds> own_end;    // and stop then
  bool skip_next = false;                 // the player asked to skip the next start
};

enum class ScheduleAction { kNone, kStart, kStop };
struct ScheduleStep {
  ScheduleAction action = ScheduleAction::kNone;
  std::vector<std::string> log;
};

// One tick at local time `now`, with the tasks running or not. A start time
// passed since the last tick is due; one passed more than `late_after`
// seconds ago (the clock jumped: a computer woken from sleep, a clock set
// forward) still starts while its run would not yet have ended, and is
// skipped and said otherwise. A clock set back never makes a start time
// that was dealt with due again. The first tick only notes the time: starts
// before the program ran are not made up for.
ScheduleStep schedule_tick(const Schedule& schedule, ScheduleState& state, LocalSeconds now, bool running,
                           LocalSeconds late_after);

// The player stopped the tasks (button, stop key): a run of the schedule is
// no longer its own, so nothing restarts it before the next start time.
// The line for the run log, or "" when the schedule had no run.
std::string note_player_stop(const Schedule& schedule, ScheduleState& state, LocalSeconds now);

// The next start that will start the tasks (past a skipped one), or nothing
// without a schedule.
std::optional<LocalSeconds> next_start(const Schedule& schedule, const ScheduleState& state, LocalSeconds now);
// The start the skip would pass over, or nothing.
std::optional<LocalSeconds> next_start_time(const Schedule& schedule, const ScheduleState& state, LocalSeconds now);

// For the player: "每天 04:10、20:00 开始，至 06:00 停止" (or "，每次 1:30",
// or "，不自动停止"); "未设定时" without a start time.
std::string describe_schedule(const Schedule& schedule);
// "今天 20:00" or "明天 04:10" as seen from now.
std::string day_and_time(LocalSeconds at, LocalSeconds now);

// The schedule's entries of the tray icon's menu.
struct TrayMenuFacts {
  std::string schedule;   // "定时：每天 04:10 开始，每次 1:30"
  std::string skip;       // "跳过下次定时运行（明天 04:10）"
  bool can_skip = false;  // a schedule to skip in
  bool skipping = false;  // ticked: the next start is skipped
};
TrayMenuFacts tray_menu_facts(const Schedule& schedule, const ScheduleState& state, LocalSeconds now);

}  // namespace vxmr::app
