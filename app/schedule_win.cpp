// The schedule's timer, the record of runs and the phone messages in the
// window: each tick reads the clock, asks the schedule what to do and does
// it as the buttons would; every start and stop, whoever makes it, writes
// the run's row and, at the end, sends the message.
#include "app/schedule_win.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/globals.h"
#include "app/notice.h"
#include "app/run_keeper.h"
#include "app/schedule.h"
#include "app/settings.h"
#include "app/shell_win.h"
#include "base/clock_scale.h"
#include "base/file_path.h"
#include "base/run_log.h"
#include "engine/core/outcomes.h"

namespace vxmr::app {
namespace {

// The settings are read again this often (ticks), so an edit of vxmr.ini
// takes effect without a restart.
constexpr int kSettingsEvery = 10;
// A row the file's holder refused is tried again this often (clock seconds).
constexpr LocalSeconds kRetryEvery = 60;
// A give-up's message waits this long (real seconds) for the log's thread
// to save the picture it names.
constexpr LocalSeconds kPictureWait = 2;

// Everything here is touched only on the user-interface thread.
struct Glue {
  LocalSeconds origin = 0;  // the real clock when the schedule started; the clock scale counts from it
  std::string schedule_texts;
  Schedule schedule;
  ScheduleState state;
  int ticks = 0;

  // Written by the run log's own thread (run_log_job), in turn with the
  // lines: a file another program holds is waited for there, never on the
  // window's thread.
  std::shared_ptr<RunHistory> history;
  LocalSeconds last_retry = 0;
  RunKeeper keeper;
  LocalSeconds run_real_start = 0;

  std::string notice_texts;
  std::string notice_template;
  std::unique_ptr<NoticeSender> notices;
  std::uint64_t give_ups_waiting = 0;
  LocalSeconds give_ups_due = 0;
};
Glue& glue() {
  static Glue g;
  return g;
}

LocalSeconds clock_now() { return scaled_clock(glue().origin, local_clock_now(), clock_scale()); }

// Three ticks of the timer, in clock seconds, count as on time.
LocalSeconds late_after() { return std::max<LocalSeconds>(120, LocalSeconds(std::ceil(3 / clock_scale()))); }

void read_schedule_settings() {
  const SettingsFile settings = program_settings();
  const std::string starts = settings.read(setting_key::kScheduleStarts, "");
  const std::string stops = settings.read(setting_key::kScheduleStops, "");
  const std::string length = settings.read(setting_key::kScheduleLength, "");
  const std::string texts = starts + '\n' + stops + '\n' + length;
  Glue& g = glue();
  if (texts == g.schedule_texts && g.ticks > 0) return;
  g.schedule_texts = texts;
  const ScheduleReading reading = read_schedule(starts, stops, length);
  for (const std::string& line : reading.problems) run_log(line);
  g.schedule = reading.schedule;
  if (g.schedule.empty()) {
    if (g.ticks > 0 || texts != "\n\n") run_log("schedule: none");
    return;
  }
  const auto next = next_start(g.schedule, g.state, clock_now());
  run_log("schedule: " + describe_schedule(g.schedule) + (next ? "; next start " + date_time_text(*next) : ""));
}

void read_notice_settings() {
  const SettingsFile settings = program_settings();
  const std::string address = settings.read(setting_key::kNoticeAddress, "");
  const std::string body_template = settings.read(setting_key::kNoticeTemplate, "");
  Glue& g = glue();
  const std::string texts = address + '\n' + body_template;
  if (texts == g.notice_texts && g.ticks > 0) return;
  g.notice_texts = texts;
  g.notice_template = body_template.empty() ? std::string(kDefaultNoticeTemplate) : body_template;
  g.notices.reset();
  if (address.empty()) return;
  // The address may hold the service's token: the log names its host only.
  if (const std::string problem = address_problem(address); !problem.empty()) {
    run_log("notice: " + std::string(setting_key::kNoticeAddress) + " is left out: " + problem);
    return;
  }
  const std::string logged = address_for_log(address);
  g.notices = std::make_unique<NoticeSender>([address](const std::string& body) { return post_notice(address, body); },
                                             [](const std::string& line) { run_log(line); }, logged);
  run_log("notice: messages go to " + logged +
          (logged.rfind("http://", 0) == 0 ? " (not HTTPS: a token in the address travels unencrypted)" : ""));
}

void notify(std::string title) {
  Glue& g = glue();
  if (!g.notices) return;
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(program_dir() / "vxmr-shots", ec)) {
    names.push_back(utf8_of(entry.path().filename()));
  }
  const std::string picture = newest_picture(names, g.run_real_start);
  const NoticeFields fields{std::move(title), engine::day_line(engine::day_counts()),
                            picture.empty() ? std::string() : "vxmr-shots/" + picture};
  g.notices->send(notice_body(g.notice_template, fields));
}

void record(const RunRecord& run) {
  run_log_job([history = glue().history, run, now = clock_now()] {
    const std::string error = history->record(run, now);
    return error.empty() ? std::string() : "history: " + error + "; the row is kept and tried again";
  });
}

// Rows the file's holder refused are tried again; said once they are in.
void retry_history(LocalSeconds now) {
  run_log_job([history = glue().history, now] {
    if (!history->waiting()) return std::string();
    return history->retry(now).empty() ? std::string("history: the kept rows are written") : std::string();
  });
}

void act(ScheduleAction action) {
  if (action == ScheduleAction::kStart && !tasks_running()) {
    start_tasks_from_ui();
    // Refused (the start-up is not done): the run is not the schedule's.
    if (!tasks_running()) run_log("schedule: the start was refused; the next start time tries again");
  } else if (action == ScheduleAction::kStop && tasks_running()) {
    stop_tasks_from_ui(RunEnd::kSchedule);
  }
}

void keep_run(LocalSeconds now) {
  Glue& g = glue();
  const engine::DayCounts counts = engine::day_counts();
  if (const auto row = g.keeper.hourly(now, counts)) record(*row);
  if (const std::uint64_t fresh = g.keeper.new_give_ups(counts)) {
    g.give_ups_waiting += fresh;
    g.give_ups_due = local_clock_now() + kPictureWait;
  }
  if (g.give_ups_waiting > 0 && local_clock_now() >= g.give_ups_due) {
    notify(give_up_title(g.give_ups_waiting));
    g.give_ups_waiting = 0;
  }
  if (std::llabs(now - g.last_retry) >= kRetryEvery) {
    g.last_retry = now;
    retry_history(now);
  }
}

}  // namespace

void start_schedule(HWND window) {
  Glue& g = glue();
  g.origin = local_clock_now();
  g.history = std::make_shared<RunHistory>(program_dir() / std::string(kHistoryFileName));
  run_log_job([history = g.history] {
    const std::string error = history->mark_killed_runs();
    return error.empty() ? std::string() : "history: " + error;
  });
  on_schedule_timer();
  SetTimer(window, kScheduleTimerId, 1000, nullptr);
}

void on_schedule_timer() {
  Glue& g = glue();
  if (g.ticks % kSettingsEvery == 0) {
    read_schedule_settings();
    read_notice_settings();
  }
  ++g.ticks;
  const LocalSeconds now = clock_now();
  const ScheduleStep step = schedule_tick(g.schedule, g.state, now, tasks_running(), late_after());
  for (const std::string& line : step.log) run_log(line);
  act(step.action);
  keep_run(now);
}

void stop_schedule(HWND window, bool tasks_were_running) {
  KillTimer(window, kScheduleTimerId);
  Glue& g = glue();
  if (tasks_were_running) on_run_ended(RunEnd::kClosed);
  // The last message gets a moment; a server that does not answer is not
  // waited for (the process ends, and the request with it).
  if (g.notices && !g.notices->wait_idle(std::chrono::milliseconds(3000))) {
    run_log("notice: the last message had not gone out when the program closed");
  }
  g.notices.reset();
}

void on_run_started() {
  Glue& g = glue();
  if (!g.history) return;
  g.run_real_start = local_clock_now();
  g.give_ups_waiting = 0;
  record(g.keeper.start(clock_now()));
}

void on_run_ended(RunEnd how) {
  Glue& g = glue();
  if (!g.history) return;
  const LocalSeconds now = clock_now();
  if (const auto last = g.keeper.end(now, how, engine::day_counts())) {
    record(*last);
    notify(end_title(how));
  }
  if (how == RunEnd::kPlayer || how == RunEnd::kStopKey) {
    if (const std::string line = note_player_stop(g.schedule, g.state, now); !line.empty()) run_log(line);
  }
}

TrayMenuFacts tray_menu_facts() { return tray_menu_facts(glue().schedule, glue().state, clock_now()); }

void toggle_skip_next() {
  Glue& g = glue();
  g.state.skip_next = !g.state.skip_next;
  const auto next = next_start_time(g.schedule, g.state, clock_now());
  if (!next) return;
  run_log("schedule: the start at " + date_time_text(*next) +
          (g.state.skip_next ? " will be skipped, as the player asked from the tray" : " will be made again"));
}

std::string schedule_glance() {
  const Glue& g = glue();
  const LocalSeconds now = clock_now();
  const auto next = next_start(g.schedule, g.state, now);
  return next ? " · 下次定时：" + day_and_time(*next, now) : std::string();
}

}  // namespace vxmr::app
