// The run log's entry point for every part of the program: one line per
// thing worth telling a player who looks back on a day (a routine's start and
// end, a capture that fell back, a window left open), with the role of the
// thread that says it. Where the lines go is the program's choice
// (set_run_log_sink); until it makes one, they go nowhere. Writing a line must
// never hold up the caller: a sink hands it on and returns.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace vxmr {

using RunLogSink = std::function<void(std::string_view role, std::string_view line)>;

// Replaces the sink (empty: lines go nowhere).
void set_run_log_sink(RunLogSink sink);

// One line, attributed to the calling thread's role.
void run_log(std::string_view line);

// Work that belongs with the log and must not hold up the caller (a picture
// saved, then the line that names it): the log's writer runs the job in turn
// with the lines, on its own thread, and writes the line the job returns
// (none when it returns ""). Without a writer that takes jobs, the job is
// dropped unrun, as lines go nowhere without a sink.
using RunLogJob = std::function<std::string()>;
using RunLogJobSink = std::function<void(std::string_view role, RunLogJob job)>;
void set_run_log_job_sink(RunLogJobSink sink);
void run_log_job(RunLogJob job);

// The calling thread's role in the log ("任务循环", "日常任务", ...) for the
// lifetime of the object; "" where none was given.
class RunLogRole {
 public:
  explicit RunLogRole(std::string role);
  ~RunLogRole();
  RunLogRole(const RunLogRole&) = delete;
  RunLogRole& operator=(const RunLogRole&) = delete;

 private:
  const std::string* previous_;
  std::string role_;
};

std::string_view run_log_role();

}  // namespace vxmr
