// The engine's worker threads and their handles: the task loop and one
// thread per routine of the roster (roster.h). The start handler starts
// them, the task loop activates one routine and pauses the others, the stop
// handler ends them all.
//
// A handle reads 0 while its routine has no thread since the last start or
// stop; a routine whose body has returned keeps its handle (and is not
// created again) until the next stop.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/tasks/roster.h"
#include "engine/core/worker.h"

namespace vxmr::engine {

// The routine's name as the player knows it (its task box): the role of its
// thread in the run log.
std::string routine_name(Routine r);

class TaskThreads {
 public:
  using Body = std::function<void()>;
  struct Bodies {
    Body task_loop;
    std::array<Body, kRoutineCount> routines;  // in the roster's order
  };

  explicit TaskThreads(Bodies bodies) : bodies_(std::move(bodies)) {}
  ~TaskThreads() { stop_all(); }

  // The thread part of a start: the task loop, then each routine of `on` in
  // the roster's order, one right after the other.
  void start(const RoutineSet& on);

  // Lets routine r run: created when it has no thread yet, else activated;
  // then every other routine that has a thread is paused, in the roster's
  // order. Does nothing once the calling worker is stopping.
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

  // A recovery of the game's session (recovery.h) holds every routine at its
  // next checkpoint, and lets go of them again afterwards, for a reason of
  // its own (PauseReason::kRecovery): one paused for another routine, or for
  // the player, stays paused. Only the routines' gates: the task loop, which
  // runs the recovery, is never held by it. The recovery makes no routine
  // meanwhile, so none escapes the hold.
  void hold_routines_for_recovery();
  void release_routines_after_recovery();
  // Ends every routine at its next checkpoint, not the task loop: a recovery
  // that failed. The next stop clears their handles.
  void end_routines();

  // Ends the routine threads (in the roster's order) and the task loop, and
  // clears their handles. Waits for them at most `bound` in all; true when
  // every one has ended by then.
  bool stop_all(std::chrono::milliseconds bound = kStopBound);

  std::uintptr_t handle(Routine r) const;
  std::uintptr_t task_loop_handle() const;
  bool paused(Routine r) const;   // false when it has no thread
  bool finished(Routine r) const; // its body has returned
  // The routines whose thread has run its body to the end since the start.
  RoutineSet finished() const;

 private:
  std::shared_ptr<Worker>& slot(Routine r) { return routines_[roster_index(r)]; }
  const std::shared_ptr<Worker>& slot(Routine r) const { return routines_[roster_index(r)]; }
  std::shared_ptr<Worker> make_worker(Routine r) const;

  Bodies bodies_;
  mutable std::mutex mu_;  // guards the slots; held only to look at or swap them
  std::shared_ptr<Worker> loop_;
  std::array<std::shared_ptr<Worker>, kRoutineCount> routines_;  // in the roster's order
  std::optional<Routine> active_;  // activated last since the start
};

}  // namespace vxmr::engine
