// The schedule's settings, the record of runs read back and the message's
// escaping, over any bytes the player's files may hold.
//
// Input: the start, stop and length texts, a history file's bytes and a
// field for the message, separated by zero bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/notice.h"
#include "app/run_history.h"
#include "app/schedule.h"

namespace {

using namespace vxmr::app;

std::vector<std::string_view> split(std::string_view s) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t z = s.find('\0', start);
    parts.push_back(s.substr(start, z == std::string_view::npos ? z : z - start));
    if (z == std::string_view::npos) return parts;
    start = z + 1;
  }
}

void check(bool ok) {
  if (!ok) std::abort();
}

void schedule_holds(std::string_view starts, std::string_view stops, std::string_view length) {
  const Schedule s = read_schedule(starts, stops, length).schedule;
  for (int m : s.starts) check(m >= 0 && m < kMinutesPerDay);
  check(s.run_minutes >= 0 && s.run_minutes < kMinutesPerDay);
  // A day ticked once a minute starts at most once per start time, and a
  // run ends after it starts.
  ScheduleState state;
  const LocalSeconds day = local_seconds(2026, 12, 17, 0, 0, 0);
  bool running = false;
  std::size_t started = 0;
  for (LocalSeconds t = day; t <= day + kSecondsPerDay; t += 60) {
    const ScheduleStep step = schedule_tick(s, state, t, running, 120);
    if (step.action == ScheduleAction::kStart) {
      ++started;
      running = true;
      check(!state.own_end || *state.own_end > t);
    }
    if (step.action == ScheduleAction::kStop) running = false;
  }
  check(started <= s.starts.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = split(std::string_view(reinterpret_cast<const char*>(data), size));
  if (parts.size() < 5) return 0;
  schedule_holds(parts[0], parts[1], parts[2]);

  // A run's row is there after any file, and the bound holds.
  const RunRecord run{local_seconds(2026, 12, 17, 3, 0, 0), local_seconds(2026, 12, 17, 4, 0, 0), RunEnd::kSchedule, {}};
  const std::string file = history_with(parts[3], run, run.end, 4096);
  std::string row = history_row(run);
  check(file.find(row) != std::string::npos);
  check(file.size() <= 4096 || file.size() <= 3 + history_header().size() + row.size());
  (void)history_with_killed_runs(parts[3]);

  // An escaped field holds no raw control character and no quote unescaped.
  const std::string escaped = json_escaped(parts[4]);
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(escaped[i]);
    check(c >= 0x20 && c != 0x7F);
    if (c == '\\') {
      ++i;
    } else {
      check(c != '"');
    }
  }
  (void)address_for_log(parts[4]);
  (void)address_problem(parts[4]);
  return 0;
}
