/*
 * Keeps the run under way and hands out copies of its row for the record of runs. start() opens it
 * and resets the hour mark and the give-ups already told; hourly() returns an updated copy at most
 * once per kHistoryEvery; end() returns the last copy and clears the run. Without a start,
 * hourly(), new_give_ups() and end() give nothing.
 */
#include "app/run_keeper.h"

#include <algorithm>

namespace vxmr::app {
namespace {

// "20261217-031000" at the front of a picture's name.
std::optional<LocalSeconds> picture_time(std::string_view name) {
  // The name is rebuilt in the form parse_date_time reads: "20261217-031000" becomes "2026-12-17
  // 03:10:00"; the dash at index 8 is the only shape check before parsing.
  if (name.size() < 15 || name[8] != '-') return std::nullopt;
  std::string text = std::string(name.substr(0, 4)) + "-" + std::string(name.substr(4, 2)) + "-" +
                     std::string(name.substr(6, 2)) + " " + std::string(name.substr(9, 2)) + ":" +
                     std::string(name.substr(11, 2)) + ":" + std::string(name.substr(13, 2));
  LocalSeconds t = 0;
  if (!parse_date_time(text, t)) return std::nullopt;
  return t;
}

}  // namespace

RunRecord RunKeeper::start(LocalSeconds now) {
  run_ = RunRecord{now, now, RunEnd::kRunning, {}};
  written_ = now;
  told_give_ups_ = 0;
  return *run_;
}

std::optional<RunRecord> RunKeeper::hourly(LocalSeconds now, const engine::DayCounts& counts) {
  if (!run_) return std::nullopt;
  // A clock set back moves the mark back with it, so the hour is counted again from the new time
  // rather than waiting for the old one.
  if (now < written_) written_ = now;
  if (now - written_ < kHistoryEvery) return std::nullopt;
  written_ = now;
  run_->end = now;
  run_->counts = counts;
  return *run_;
}

std::uint64_t RunKeeper::new_give_ups(const engine::DayCounts& counts) {
  // Counts that shrink or stay the same yield nothing, so subtracting below cannot wrap.
  if (!run_ || counts.give_ups <= told_give_ups_) return 0;
  const std::uint64_t fresh = counts.give_ups - told_give_ups_;
  told_give_ups_ = counts.give_ups;
  return fresh;
}

std::optional<RunRecord> RunKeeper::end(LocalSeconds now, RunEnd how, const engine::DayCounts& counts) {
  if (!run_) return std::nullopt;
  RunRecord last = *run_;
  last.end = now;
  last.how = how;
  last.counts = counts;
  run_.reset();
  return last;
}

std::string end_title(RunEnd how) { return "vxmr：运行结束（" + std::string(run_end_text(how)) + "）"; }

std::string give_up_title(std::uint64_t give_ups) {
  return give_ups > 1 ? "vxmr：" + std::to_string(give_ups) + " 次放弃" : std::string("vxmr：有任务放弃");
}

std::string newest_picture(const std::vector<std::string>& names, LocalSeconds since) {
  std::string newest;
  for (const std::string& name : names) {
    const auto t = picture_time(name);
    // Names are compared as strings; with the same fixed-width time at the front, the greater name
    // is the later picture.
    if (t && *t >= since && name > newest) newest = name;
  }
  return newest;
}

}  // namespace vxmr::app
