#include "engine/core/activity.h"

#include <exception>
#include <mutex>

namespace vxmr::engine {
namespace {

struct Known {
  std::mutex mu;
  std::optional<std::string> playing;
  std::string upkeep;  // an upkeep activity under way, which comes first
  std::string last;
  std::chrono::system_clock::time_point last_done{};
  ActivityOutcome last_outcome = ActivityOutcome::kDone;
};
Known& known() {
  static auto* k = new Known;  // never destroyed: workers may end during exit
  return *k;
}

}  // namespace

ActivityStatus activity_status() {
  std::lock_guard lock(known().mu);
  const Known& k = known();
  return {!k.upkeep.empty() ? k.upkeep : k.playing.value_or(""), k.last, k.last_done, k.last_outcome};
}

void set_playing_routine(std::optional<std::string> name) {
  std::lock_guard lock(known().mu);
  known().playing = std::move(name);
}

Activity::Activity(std::string name) : name_(std::move(name)), unwinding_at_start_(std::uncaught_exceptions()) {
  std::lock_guard lock(known().mu);
  known().upkeep = name_;
}

Activity::~Activity() {
  {
    std::lock_guard lock(known().mu);
    if (known().upkeep == name_) known().upkeep.clear();
  }
  // A stop unwinds a worker by an exception (RoutineStopped) from its
  // checkpoint: more exceptions in flight than when the activity began.
  activity_ended(name_, finished_                                              ? ActivityOutcome::kDone
                        : std::uncaught_exceptions() > unwinding_at_start_ ? ActivityOutcome::kStopped
                                                                            : ActivityOutcome::kUnfinished);
}

void activity_ended(const std::string& name, ActivityOutcome outcome) {
  std::lock_guard lock(known().mu);
  known().last = name;
  known().last_done = std::chrono::system_clock::now();
  known().last_outcome = outcome;
}

}  // namespace vxmr::engine
