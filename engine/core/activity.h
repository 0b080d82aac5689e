// What the assistant is doing, for a player's glance (the tray icon's tip):
// the activity under way now and the last one done, with when it ended.
// Activities are named as the player knows them: the routines by their task
// boxes, the upkeep's by what they do (购买药品, 回城复活, 升级技能).
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace vxmr::engine {

// How an activity ended. Only one that reached its end counts as done: a
// purchase stopped half-way, or a visit given up, is no purchase or visit.
enum class ActivityOutcome {
  kDone,
  kStopped,     // ended by a stop (or the program's end) on the way
  kUnfinished,  // returned without reaching its end
};

struct ActivityStatus {
  std::string now;   // "" when nothing is under way
  std::string last;  // "" before the first one ends
  std::chrono::system_clock::time_point last_done{};  // when the last one ended
  ActivityOutcome last_outcome = ActivityOutcome::kDone;
};

ActivityStatus activity_status();

// The routine the task loop lets play (none: nothing calls for one).
void set_playing_routine(std::optional<std::string> name);

// An activity of the upkeep, under way for the object's lifetime. It counts
// as done when the object goes only if finished() was said; a stop unwinding
// through it makes it stopped, a return without finished() unfinished.
class Activity {
 public:
  explicit Activity(std::string name);
  ~Activity();
  Activity(const Activity&) = delete;
  Activity& operator=(const Activity&) = delete;

  void finished() { finished_ = true; }

 private:
  std::string name_;
  int unwinding_at_start_;
  bool finished_ = false;
};

// An activity that ended just now (a routine's visit, a one-click step).
void activity_ended(const std::string& name, ActivityOutcome outcome);
inline void activity_done(const std::string& name) { activity_ended(name, ActivityOutcome::kDone); }

}  // namespace vxmr::engine
