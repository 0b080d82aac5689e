// The run under way, as the record of runs and the phone message see it:
// its row when it starts, every hour and when it ends, and the give-ups it
// has not yet told. Ticked by hand with the wall clock, like the schedule.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/run_history.h"

namespace vxmr::app {

inline constexpr LocalSeconds kHistoryEvery = 3600;

class RunKeeper {
 public:
  // A run starts: its first row.
  RunRecord start(LocalSeconds now);
  // At a tick while it runs: its row brought up to date when an hour has
  // passed since it was last written (a clock set back starts the hour
  // anew), else nothing.
  std::optional<RunRecord> hourly(LocalSeconds now, const engine::DayCounts& counts);
  // Give-ups counted since the last call (none without a run).
  std::uint64_t new_give_ups(const engine::DayCounts& counts);
  // The run ends: its last row; nothing when none was under way.
  std::optional<RunRecord> end(LocalSeconds now, RunEnd how, const engine::DayCounts& counts);

  bool running() const { return run_.has_value(); }

 private:
  std::optional<RunRecord> run_;
  LocalSeconds written_ = 0;
  std::uint64_t told_give_ups_ = 0;
};

// The title of a run's last message and of a give-up's ("vxmr：运行结束（定时停止）").
std::string end_title(RunEnd how);
std::string give_up_title(std::uint64_t give_ups);

// Of picture names as the give-ups save them ("20261217-031000-no-way-in.png",
// local time), the newest taken at or after since; "" when none.
std::string newest_picture(const std::vector<std::string>& names, LocalSeconds since);

}  // namespace vxmr::app
