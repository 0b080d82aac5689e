// What the assistant is doing, for a player's glance (the tray icon's tip):
// the activity under way now and the last one done, with when it ended.
// Activities are named as the player knows them: the routines by their task
// boxes, the upkeep's by what they do (购买药品, 回城复活, 升级技能).
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace vxmr::engine {

struct ActivityStatus {
  std::string now;   // "" when nothing is under way
  std::string last;  // "" before the first one ends
  std::chrono::system_clock::time_point last_done{};
};

ActivityStatus activity_status();

// The routine the task loop lets play (none: nothing calls for one).
void set_playing_routine(std::optional<std::string> name);

// An activity of the upkeep, under way for the object's lifetime; it counts
// as done when the object goes.
class Activity {
 public:
  explicit Activity(std::string name);
  ~Activity();
  Activity(const Activity&) = delete;
  Activity& operator=(const Activity&) = delete;

 private:
  std::string name_;
};

// An activity that ended just now (a routine's visit, a one-click step).
void activity_done(const std::string& name);

}  // namespace vxmr::engine
