/*
 * Keeps the task loop's worker and one worker slot per roster row behind one mutex. The task loop
 * creates, activates, pauses and forgets routine workers through these methods. A recovery holds
 * and lifts the routines under its own pause reason. stop_all empties every slot under the lock
 * and then waits for the workers outside it. active_ names the routine the others were last paused
 * for.
 */
#include "engine/tasks/task_threads.h"

#include <string>
#include <utility>
#include <vector>

#include "base/run_log.h"
#include "engine/core/activity.h"

namespace vxmr::engine {

std::string routine_name(Routine r) { return std::string(roster_row(r).name); }

std::shared_ptr<Worker> TaskThreads::make_worker(Routine r) const {
  return std::make_shared<Worker>(bodies_.routines[roster_index(r)], routine_name(r));
}

void TaskThreads::start(const RoutineSet& on) {
  std::lock_guard lock(mu_);
  active_.reset();
  loop_ = std::make_shared<Worker>(bodies_.task_loop, std::string(kTaskLoopName));
  // One right after the other, in this order.
  for (const RosterRow& row : kRoster)
    if (on.has(row.id)) slot(row.id) = make_worker(row.id);
}

void TaskThreads::activate(Routine r) {
  std::lock_guard lock(mu_);
  // A stop has begun (it stops every worker before it takes the slots): the
  // loop must not bring a routine back.
  if (Gate* g = current_gate(); g && g->stopped()) return;
  auto& w = slot(r);
  // A slot that is empty, because its row was unticked at the start or was forgotten, gets a fresh
  // worker. A worker that already exists only has its gate opened.
  if (!w) {
    w = make_worker(r);
  } else {
    w->gate().activate();
  }
  for (const RosterRow& other : kRoster) {
    if (other.id == r) continue;
    if (auto& o = slot(other.id)) o->gate().pause();
  }
  active_ = r;
  set_playing_routine(routine_name(r));
}

void TaskThreads::release_if_active_finished() {
  std::lock_guard lock(mu_);
  if (Gate* g = current_gate(); g && g->stopped()) return;
  // Example: the treasure hunt was activated and the quests were paused. Once its body returns,
  // every paused gate opens and active_ clears.
  if (!active_ || !slot(*active_) || !slot(*active_)->finished()) return;
  for (auto& w : routines_) {
    if (w && w->gate().paused()) w->gate().activate();
  }
  active_.reset();
  set_playing_routine(std::nullopt);
}

void TaskThreads::forget_finished(Routine r) {
  std::lock_guard lock(mu_);
  // The active routine's end has yet to let the paused ones go on.
  if (active_ == r) return;
  if (auto& w = slot(r); w && w->finished()) w.reset();
}

void TaskThreads::hold_routines_for_recovery() {
  std::lock_guard lock(mu_);
  for (auto& w : routines_)
    if (w) w->gate().pause(PauseReason::kRecovery);
}

void TaskThreads::release_routines_after_recovery() {
  std::lock_guard lock(mu_);
  for (auto& w : routines_)
    if (w) w->gate().lift(PauseReason::kRecovery);
}

void TaskThreads::end_routines() {
  std::lock_guard lock(mu_);
  for (auto& w : routines_)
    if (w) w->gate().stop();
  active_.reset();
  set_playing_routine(std::nullopt);
}

bool TaskThreads::stop_all(std::chrono::milliseconds bound) {
  const auto began = std::chrono::steady_clock::now();
  std::vector<std::shared_ptr<Worker>> ending;
  {
    std::lock_guard lock(mu_);
    active_.reset();
    set_playing_routine(std::nullopt);
    std::vector<std::shared_ptr<Worker>*> slots;
    for (auto& w : routines_) slots.push_back(&w);
    slots.push_back(&loop_);
    // The slots are emptied under the lock so the handles read 0 at once. The waits below run
    // after the lock is released, so a worker blocked on mu_ can still reach its checkpoint.
    for (auto* w : slots) {
      if (*w) {
        (*w)->gate().stop();
        ending.push_back(std::move(*w));
        w->reset();
      }
    }
  }
  const auto deadline = std::chrono::steady_clock::now() + bound;
  bool all = true;
  for (auto& w : ending) {
    // One deadline is shared by every wait. With a 5000 ms bound and a first worker that takes
    // 4200 ms, the rest share 800 ms; past the deadline each wait gets 0 ms.
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (!w->stop_and_wait(left.count() > 0 ? left : std::chrono::milliseconds(0))) all = false;
  }
  if (!ending.empty()) {
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
    run_log("stop: " + std::string(all ? "every worker ended" : "a worker still runs, left to end at its next checkpoint") +
            " after " + std::to_string(took.count()) + " ms");
  }
  return all;
}

std::uintptr_t TaskThreads::handle(Routine r) const {
  std::lock_guard lock(mu_);
  return slot(r) ? slot(r)->id() : 0;
}

std::uintptr_t TaskThreads::task_loop_handle() const {
  std::lock_guard lock(mu_);
  return loop_ ? loop_->id() : 0;
}

bool TaskThreads::paused(Routine r) const {
  std::lock_guard lock(mu_);
  return slot(r) && slot(r)->gate().paused();
}

bool TaskThreads::finished(Routine r) const {
  std::lock_guard lock(mu_);
  return slot(r) && slot(r)->finished();
}

RoutineSet TaskThreads::finished() const {
  RoutineSet out;
  // Locks once per row through finished(Routine), not once for the whole set.
  for (const RosterRow& row : kRoster) out.set(row.id, finished(row.id));
  return out;
}

}  // namespace vxmr::engine
