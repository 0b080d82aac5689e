/*
 * Reads the schedule settings into sorted minute-of-day lists and then decides, one tick at a
 * time, whether the tasks should start or stop. read_schedule() parses starts, stops and run
 * length, noting a problem for each item left out. schedule_tick() is called with the wall clock
 * and keeps its place in ScheduleState: the last tick, the last start dealt with, whether the run
 * is the schedule's own and when it ends, and a pending skip. note_player_stop(), next_start() and
 * tray_menu_facts() read or change that same state for the tray.
 */
#include "app/schedule.h"

#include <algorithm>
#include <cstdio>

namespace vxmr::app {
namespace {

// Separators a player may type between times, also those of a Chinese
// input method (full-width comma, enumeration comma).
constexpr std::string_view kSeparators[] = {",", ";", " ", "\t", "，", "、", "；"};

// Separators are matched as byte sequences, so a multibyte full-width one counts as one; empty
// items between adjacent separators are dropped, so "8:00, 20:00" gives two items.
std::vector<std::string_view> split_list(std::string_view text) {
  std::vector<std::string_view> items;
  size_t begin = 0, i = 0;
  while (i < text.size()) {
    size_t width = 0;
    for (std::string_view sep : kSeparators) {
      if (text.substr(i, sep.size()) == sep) width = sep.size();
    }
    if (width == 0) {
      ++i;
      continue;
    }
    if (i > begin) items.push_back(text.substr(begin, i - begin));
    i += width;
    begin = i;
  }
  if (i > begin) items.push_back(text.substr(begin, i - begin));
  return items;
}

// Digits only, 1 to max_digits of them.
std::optional<int> number(std::string_view s, size_t max_digits) {
  // With at most four digits, the value cannot overflow an int; "" or "+5" give nothing.
  if (s.empty() || s.size() > max_digits) return std::nullopt;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// "H:MM" or "HH:MM" (a full-width colon too) as hours and minutes, the
// minutes always two digits; nothing else.
std::optional<std::pair<int, int>> hours_and_minutes(std::string_view s) {
  // An ASCII colon is looked for first, then the full-width one, whose UTF-8 form takes several
  // bytes, hence width. Hours are not bounded here: "7:05" gives {7, 5}, while "7:5" and "7:60"
  // give nothing.
  size_t colon = s.find(':');
  size_t width = 1;
  if (colon == std::string_view::npos) {
    colon = s.find("：");
    width = std::string_view("：").size();
  }
  if (colon == std::string_view::npos) return std::nullopt;
  const auto h = number(s.substr(0, colon), 2);
  const std::string_view m_text = s.substr(colon + width);
  const auto m = m_text.size() == 2 ? number(m_text, 2) : std::nullopt;
  if (!h || !m || *m > 59) return std::nullopt;
  return std::pair{*h, *m};
}

std::optional<int> minute_of_day(std::string_view s) {
  const auto hm = hours_and_minutes(s);
  if (!hm || hm->first > 23) return std::nullopt;
  return hm->first * 60 + hm->second;
}

std::optional<int> run_length(std::string_view s) {
  std::optional<int> minutes;
  if (const auto hm = hours_and_minutes(s)) {
    minutes = hm->first * 60 + hm->second;
  } else {
    minutes = number(s, 4);
  }
  // A length is H:MM or plain minutes, so "1:30" and "90" both give 90. Zero, and anything from
  // kMinutesPerDay up, is refused.
  if (!minutes || *minutes < 1 || *minutes >= kMinutesPerDay) return std::nullopt;
  return minutes;
}

std::string quoted(std::string_view key, std::string_view value) {
  return std::string(key) + " \"" + std::string(value) + "\"";
}

std::vector<int> read_times(std::string_view key, std::string_view text, std::vector<std::string>& problems) {
  std::vector<int> times;
  for (std::string_view item : split_list(text)) {
    if (const auto m = minute_of_day(item)) {
      times.push_back(*m);
    } else {
      problems.push_back("schedule: " + quoted(key, item) + " is no time of day (HH:MM, 00:00 to 23:59): left out");
    }
  }
  // Sorted and unique, so the searches below can walk the lists in order and read_schedule can use
  // binary_search.
  std::sort(times.begin(), times.end());
  times.erase(std::unique(times.begin(), times.end()), times.end());
  return times;
}

std::string minutes_text(int minutes) {
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d", minutes / 60, minutes % 60);
  return text;
}

std::string time_of_day(int minute) { return hh_mm(LocalSeconds(minute) * 60); }

LocalSeconds at_minute(std::int64_t day, int minute) { return day * kSecondsPerDay + LocalSeconds(minute) * 60; }

// The latest of `minutes` (of any day) at or before t.
std::optional<LocalSeconds> latest_at_or_before(const std::vector<int>& minutes, LocalSeconds t) {
  // Every minute lies within one day, so the answer is today's or yesterday's. Example: with
  // starts {8:00, 20:00} and t at 03:00, it gives yesterday's 20:00. Only an empty list gives
  // nothing.
  for (std::int64_t d = day_of(t); d >= day_of(t) - 1; --d) {
    for (auto m = minutes.rbegin(); m != minutes.rend(); ++m) {
      if (at_minute(d, *m) <= t) return at_minute(d, *m);
    }
  }
  return std::nullopt;
}

// The first of `minutes` (of any day) after t.
std::optional<LocalSeconds> first_after(const std::vector<int>& minutes, LocalSeconds t) {
  // With {8:00, 20:00} and t at 21:00, this gives tomorrow's 8:00.
  for (std::int64_t d = day_of(t); d <= day_of(t) + 1; ++d) {
    for (int m : minutes) {
      if (at_minute(d, m) > t) return at_minute(d, m);
    }
  }
  return std::nullopt;
}

std::string until_text(const std::optional<LocalSeconds>& end) {
  return end ? ", until " + date_time_text(*end) : ", with no stop time";
}

void consider_start(const Schedule& s, ScheduleState& st, ScheduleStep& step, LocalSeconds after, LocalSeconds now,
                    bool running, LocalSeconds late_after) {
  const auto due = latest_at_or_before(s.starts, now);
  // `after` is the later of the previous tick and the last start dealt with, so each start is
  // acted on at most once.
  if (!due || *due <= after) return;
  // This is set before the skip check, so a skipped start counts as dealt with and is not taken up
  // at the next tick.
  st.last_due = *due;
  const std::string when = date_time_text(*due);
  if (st.skip_next) {
    st.skip_next = false;
    step.log.push_back("schedule: the start at " + when + " skipped, as the player asked from the tray");
    return;
  }
  // A start more than late_after behind now is dropped if its run would already be over. Example:
  // start 8:00, stop 10:00, clock jumping from 7:59 to 11:00 skips it; a jump to 9:00 with
  // late_after under an hour starts it late.
  const bool late = now - *due > late_after;
  const auto end = scheduled_end(s, *due);
  if (late) {
    // Without a stop of its own, a run's time lasts until the next start.
    const auto open_until = end ? end : first_after(s.starts, *due);
    if (open_until && *open_until <= now) {
      step.log.push_back("schedule: the start at " + when + " was passed while the clock jumped; its run would have ended at " +
                         date_time_text(*open_until) + ": skipped");
      return;
    }
  }
  // Tasks already running get no start action, but the schedule now owns the run and will stop it
  // at this start's end.
  const bool taken_over = running;
  const bool was_own = st.own_run;
  st.own_run = true;
  st.own_end = end;
  if (taken_over) {
    step.log.push_back("schedule: the start at " + when +
                       (was_own ? ": the scheduled run goes on" : ": the tasks run already; the schedule takes the run over") +
                       until_text(end));
    return;
  }
  step.action = ScheduleAction::kStart;
  step.log.push_back("schedule: starting the tasks for the start at " + when +
                     (late ? " (late: the clock jumped past it)" : "") + until_text(end));
}

void consider_stop(ScheduleState& st, ScheduleStep& step, LocalSeconds now, bool running) {
  // Ownership ends here whether or not the tasks still run; only a running task gets a stop
  // action.
  if (!st.own_run || !st.own_end || now < *st.own_end) return;
  if (running) {
    step.action = ScheduleAction::kStop;
    step.log.push_back("schedule: stopping the tasks: the scheduled run ends at " + date_time_text(*st.own_end));
  }
  st.own_run = false;
  st.own_end.reset();
}

}  // namespace

ScheduleReading read_schedule(std::string_view starts, std::string_view stops, std::string_view length) {
  ScheduleReading r;
  r.schedule.starts = read_times(setting_key::kScheduleStarts, starts, r.problems);
  r.schedule.stops = read_times(setting_key::kScheduleStops, stops, r.problems);
  // A stop at a start time would end a run the moment the next one begins.
  std::erase_if(r.schedule.stops, [&](int stop) {
    if (!std::binary_search(r.schedule.starts.begin(), r.schedule.starts.end(), stop)) return false;
    r.problems.push_back("schedule: " + quoted(setting_key::kScheduleStops, time_of_day(stop)) +
                         " is also a start time: left out");
    return true;
  });
  if (const auto items = split_list(length); !items.empty()) {
    const auto minutes = items.size() == 1 ? run_length(items.front()) : std::nullopt;
    if (!minutes) {
      r.problems.push_back("schedule: " + quoted(setting_key::kScheduleLength, length) +
                           " is no run length (minutes, or hours:minutes, under a day): left out");
    } else if (!r.schedule.stops.empty()) {
      r.problems.push_back("schedule: " + std::string(setting_key::kScheduleStops) + " and " +
                           std::string(setting_key::kScheduleLength) + " are both set: the stop times decide, " +
                           quoted(setting_key::kScheduleLength, length) + " is left out");
    } else {
      r.schedule.run_minutes = *minutes;
    }
  }
  // Stops or a length without any start never act, since with no start nothing becomes due.
  if (r.schedule.starts.empty() && (!r.schedule.stops.empty() || r.schedule.run_minutes > 0)) {
    r.problems.push_back("schedule: a stop without " + std::string(setting_key::kScheduleStarts) +
                         ": nothing is scheduled");
  }
  return r;
}

std::optional<LocalSeconds> scheduled_end(const Schedule& schedule, LocalSeconds start) {
  // The end is the first stop after the start, today's or tomorrow's: start 22:00 with stop 6:00
  // ends at 6:00 next day. Otherwise the length is added to the start; with neither, the run has
  // no end.
  if (!schedule.stops.empty()) return first_after(schedule.stops, start);
  if (schedule.run_minutes > 0) return start + LocalSeconds(schedule.run_minutes) * 60;
  return std::nullopt;
}

ScheduleStep schedule_tick(const Schedule& schedule, ScheduleState& st, LocalSeconds now, bool running,
                           LocalSeconds late_after) {
  ScheduleStep step;
  // Stopped by someone else (the player, the stop key): no longer ours.
  if (st.own_run && !running) {
    st.own_run = false;
    st.own_end.reset();
  }
  // The first tick counts the start just past as dealt with (last_due = now), so launching after
  // 8:00 does not start the 8:00 run.
  if (!st.last_tick) {
    st.last_tick = now;
    st.last_due = now;
    return step;
  }
  const LocalSeconds before = *st.last_tick;
  st.last_tick = now;
  // last_due keeps the latest start handled. If 8:00 was handled and the clock goes back to 7:30,
  // then when 8:00 comes again it equals last_due and is passed over.
  if (now < before) {
    step.log.push_back("schedule: the clock went back from " + date_time_text(before) + " to " + date_time_text(now) +
                       "; start times already dealt with are not made again");
  } else if (now - before > late_after) {
    step.log.push_back("schedule: the clock jumped from " + date_time_text(before) + " to " + date_time_text(now) +
                       " (the computer slept or its clock was set)");
  }
  if (!schedule.empty()) consider_start(schedule, st, step, std::max(before, st.last_due), now, running, late_after);
  consider_stop(st, step, now, running);
  return step;
}

std::string note_player_stop(const Schedule& schedule, ScheduleState& st, LocalSeconds now) {
  if (!st.own_run) return {};
  st.own_run = false;
  st.own_end.reset();
  // This is computed after ownership is cleared, and it honours a pending skip, so the message
  // names the start that will really run.
  const auto next = next_start(schedule, st, now);
  return "schedule: the player stopped the scheduled run; nothing starts again before " +
         (next ? date_time_text(*next) : std::string("the next start"));
}

std::optional<LocalSeconds> next_start_time(const Schedule& schedule, const ScheduleState& st, LocalSeconds now) {
  return first_after(schedule.starts, std::max(now, st.last_due));
}

std::optional<LocalSeconds> next_start(const Schedule& schedule, const ScheduleState& st, LocalSeconds now) {
  const auto next = next_start_time(schedule, st, now);
  // With a skip pending, the next start will be passed over, so the one after it is given.
  if (!next || !st.skip_next) return next;
  return first_after(schedule.starts, *next);
}

std::string describe_schedule(const Schedule& schedule) {
  if (schedule.empty()) return "未设定时";
  auto list = [](const std::vector<int>& minutes) {
    std::string text;
    for (int m : minutes) {
      if (!text.empty()) text += "、";
      text += time_of_day(m);
    }
    return text;
  };
  std::string text = "每天 " + list(schedule.starts) + " 开始";
  if (!schedule.stops.empty()) return text + "，至 " + list(schedule.stops) + " 停止";
  if (schedule.run_minutes > 0) return text + "，每次 " + minutes_text(schedule.run_minutes);
  return text + "，不自动停止";
}

std::string day_and_time(LocalSeconds at, LocalSeconds now) {
  // Days are counted by day_of difference, so from 23:59 a time at 00:01 is already "tomorrow";
  // any other day, past or later, shows month and day.
  const std::int64_t days = day_of(at) - day_of(now);
  if (days == 0) return "今天 " + hh_mm(at);
  if (days == 1) return "明天 " + hh_mm(at);
  const CivilDate d = civil_from_days(day_of(at));
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d ", d.month, d.day);
  return text + hh_mm(at);
}

TrayMenuFacts tray_menu_facts(const Schedule& schedule, const ScheduleState& state, LocalSeconds now) {
  TrayMenuFacts facts;
  facts.schedule = "定时：" + describe_schedule(schedule);
  facts.skip = "跳过下次定时运行";
  // The item names the start a skip would drop (next_start_time, not next_start) and stays
  // unusable when no start is set.
  const auto next = next_start_time(schedule, state, now);
  if (!next) return facts;
  facts.skip += "（" + day_and_time(*next, now) + "）";
  facts.can_skip = true;
  facts.skipping = state.skip_next;
  return facts;
}

}  // namespace vxmr::app
