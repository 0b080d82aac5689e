#include "base/run_log.h"

#include <memory>
#include <mutex>

namespace vxmr {
namespace {

// The sink is swapped rarely and read on every line: a shared pointer taken
// under a short lock, called outside it.
struct SinkHolder {
  std::mutex mu;
  std::shared_ptr<const RunLogSink> sink;
  std::shared_ptr<const RunLogJobSink> job_sink;
};
SinkHolder& holder() {
  static auto* h = new SinkHolder;  // never destroyed: workers may log during exit
  return *h;
}

// A plain pointer: thread-locals with destructors are unsafe on one of our
// toolchains.
thread_local const std::string* t_role = nullptr;

}  // namespace

void set_run_log_sink(RunLogSink sink) {
  auto next = sink ? std::make_shared<const RunLogSink>(std::move(sink)) : nullptr;
  std::lock_guard lock(holder().mu);
  holder().sink = std::move(next);
}

void run_log(std::string_view line) {
  std::shared_ptr<const RunLogSink> sink;
  {
    std::lock_guard lock(holder().mu);
    sink = holder().sink;
  }
  if (sink) (*sink)(run_log_role(), line);
}

void set_run_log_job_sink(RunLogJobSink sink) {
  auto next = sink ? std::make_shared<const RunLogJobSink>(std::move(sink)) : nullptr;
  std::lock_guard lock(holder().mu);
  holder().job_sink = std::move(next);
}

void run_log_job(RunLogJob job) {
  std::shared_ptr<const RunLogJobSink> sink;
  {
    std::lock_guard lock(holder().mu);
    sink = holder().job_sink;
  }
  if (sink) (*sink)(run_log_role(), std::move(job));
}

RunLogRole::RunLogRole(std::string role) : previous_(t_role), role_(std::move(role)) { t_role = &role_; }
RunLogRole::~RunLogRole() { t_role = previous_; }

std::string_view run_log_role() { return t_role ? std::string_view(*t_role) : std::string_view(); }

}  // namespace vxmr
