// The run log's lines for a test's scope: every line, or those a filter
// keeps, gathered under a lock (routines write from their own threads). The
// sink is taken away when the object goes, also when an assertion ends the
// test early.
//
//   LogLines log;                                     // every line
//   LogLines outcomes([](std::string_view line) { return line.starts_with("outcome: "); });
//   log.run_jobs();                                   // the log's jobs too, as its writer runs them
#pragma once

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/run_log.h"

namespace vxmr::testing {

class LogLines {
 public:
  // Whether a line is kept; it runs on the writing thread, outside the lock.
  using Filter = std::function<bool(std::string_view line)>;

  explicit LogLines(Filter keep = nullptr) : keep_(std::move(keep)) {
    set_run_log_sink([this](std::string_view, std::string_view line) { take(line); });
  }
  ~LogLines() {
    set_run_log_sink(nullptr);
    if (jobs_) set_run_log_job_sink(nullptr);
  }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;

  // Runs the log's jobs as its writer would, in turn with the lines, on the
  // thread that hands them in; the line a job returns is taken like any.
  void run_jobs() {
    jobs_ = true;
    set_run_log_job_sink([this](std::string_view, RunLogJob job) {
      if (const std::string line = job(); !line.empty()) take(line);
    });
  }

  // The lines kept so far, in the order they were written.
  std::vector<std::string> lines() const {
    std::lock_guard lock(mu_);
    return lines_;
  }
  bool has(std::string_view line) const {
    std::lock_guard lock(mu_);
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
  }
  // How many kept lines hold `part` anywhere.
  int count(std::string_view part) const {
    std::lock_guard lock(mu_);
    return int(std::count_if(lines_.begin(), lines_.end(),
                             [&](const std::string& l) { return l.find(part) != std::string::npos; }));
  }
  // The kept lines that start with `prefix`, and how many there are.
  std::vector<std::string> starting_with(std::string_view prefix) const {
    std::lock_guard lock(mu_);
    std::vector<std::string> out;
    for (const std::string& l : lines_)
      if (l.starts_with(prefix)) out.push_back(l);
    return out;
  }
  int starting(std::string_view prefix) const { return int(starting_with(prefix).size()); }

 private:
  void take(std::string_view line) {
    if (keep_ && !keep_(line)) return;
    std::lock_guard lock(mu_);
    lines_.emplace_back(line);
  }

  Filter keep_;
  bool jobs_ = false;
  mutable std::mutex mu_;
  std::vector<std::string> lines_;
};

}  // namespace vxmr::testing
