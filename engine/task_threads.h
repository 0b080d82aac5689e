// The engine's worker threads and their handles: the task loop and the three
// routine threads. The start handler starts them, the task loop activates one
// routine and pauses the others, the stop handler ends them all.
//
// A handle reads 0 while its routine has no thread since the last start or
// stop; a routine whose body has returned keeps its handle (and is not
// created again) until the next stop.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/worker.h"

namespace vxmr::engine {

enum class Routine { kTreasureHunt, kDailyQuest, kMainQuest };

// The routine's name as the player knows it (its task box), and the task
// loop's: the roles of their threads in the run log.
std::string routine_name(Routine r);
inline constexpr std::string_view kTaskLoopName = "任务循环";

class TaskThreads {
 public:
  using Body = std::function<void()>;
  struct Bodies {
    Body task_loop, main_quest, daily_quest, treasure_hunt;
  };

  explicit TaskThreads(Bodies bodies) : bodies_(std::move(bodies)) {}
  ~TaskThreads() { stop_all(); }

  // The thread part of a start: the task loop, then each enabled routine in
  // the order main quest, daily quest, treasure hunt, one right after the
  // other.
  void start(bool main_quest_on, bool daily_quest_on, bool treasure_hunt_on);

  // Lets routine r run: created when it has no thread yet, else activated;
  // then every other routine that has a thread is paused, in the fixed order
  // of its row (treasure hunt: main, daily; daily: main, treasure; main:
  // daily, treasure). Does nothing once the calling worker is stopping.
  void activate(Routine r);

  // When the routine activated last has finished, the pauses made for it
  // serve nothing: every paused routine goes on again, as before the first
  // choice. Nothing changes while that routine still runs or none was
  // activated. Does nothing once the calling worker is stopping.
  void release_if_active_finished();
  // Lets go of a routine's worker once it has finished, so that the next
  // activation starts it afresh (finished() is false from then on). Not while
  // it is the active routine: its end must first release the paused ones.
  void forget_finished(Routine r);

  // Ends the routine threads and the task loop (main, daily, treasure, loop)
  // and clears their handles. Waits for them at most `bound` in all; true
  // when every one has ended by then.
  bool stop_all(std::chrono::milliseconds bound = kStopBound);

  std::uintptr_t handle(Routine r) const;
  std::uintptr_t task_loop_handle() const;
  bool paused(Routine r) const;   // false when it has no thread
  bool finished(Routine r) const; // its body has returned

 private:
  std::shared_ptr<Worker>& slot(Routine r);
  const std::shared_ptr<Worker>& slot(Routine r) const;
  const Body& body(Routine r) const;

  Bodies bodies_;
  mutable std::mutex mu_;  // guards the four slots; held only to look at or swap them
  std::shared_ptr<Worker> loop_, main_quest_, daily_quest_, treasure_hunt_;
  std::optional<Routine> active_;  // activated last since the start
};

}  // namespace vxmr::engine
