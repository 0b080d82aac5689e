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
