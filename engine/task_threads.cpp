/*
 * Holds one worker per routine and one for the task loop in slots under a single mutex, and steers
 * them through each worker's gate. A start makes the loop's worker and the enabled routines'
 * workers. The loop then activates one routine, pausing the others, and releases them once that
 * one has finished. A stop stops every gate under the lock and waits for the workers outside it.
 */
#include "engine/task_threads.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "base/run_log.h"
#include "engine/activity.h"

namespace vxmr::engine {
namespace {

// Who is paused when a routine is activated, in order.
std::array<Routine, 2> paused_with(Routine r) {
  switch (r) {
    case Routine::kTreasureHunt: return {Routine::kMainQuest, Routine::kDailyQuest};
    case Routine::kDailyQuest: return {Routine::kMainQuest, Routine::kTreasureHunt};
    case Routine::kMainQuest: return {Routine::kDailyQuest, Routine::kTreasureHunt};
  }
  return {Routine::kMainQuest, Routine::kDailyQuest};
}

}  // namespace

std::string routine_name(Routine r) {
  switch (r) {
    case Routine::kTreasureHunt: return "广寒宫寻宝";
    case Routine::kDailyQuest: return "日常任务";
    case Routine::kMainQuest: return "主线任务";
  }
  return {};
}

std::shared_ptr<Worker>& TaskThreads::slot(Routine r) {
  switch (r) {
    case Routine::kTreasureHunt: return treasure_hunt_;
    case Routine::kDailyQuest: return daily_quest_;
    case Routine::kMainQuest: return main_quest_;
  }
  return main_quest_;
}

const std::shared_ptr<Worker>& TaskThreads::slot(Routine r) const {
  // The const overload reuses the mutable lookup, which only picks one of the three slots and
  // writes nothing.
  return const_cast<TaskThreads*>(this)->slot(r);
}

const TaskThreads::Body& TaskThreads::body(Routine r) const {
  switch (r) {
    case Routine::kTreasureHunt: return bodies_.treasure_hunt;
    case Routine::kDailyQuest: return bodies_.daily_quest;
    case Routine::kMainQuest: return bodies_.main_quest;
  }
  return bodies_.main_quest;
}

void TaskThreads::start(bool main_quest_on, bool daily_quest_on, bool treasure_hunt_on) {
  std::lock_guard lock(mu_);
  active_.reset();
  // The loop's worker is made before any routine's.
  loop_ = std::make_shared<Worker>(bodies_.task_loop, std::string(kTaskLoopName));
  // One right after the other, in this order.
  const std::pair<Routine, bool> routines[] = {
      {Routine::kMainQuest, main_quest_on}, {Routine::kDailyQuest, daily_quest_on}, {Routine::kTreasureHunt, treasure_hunt_on}};
  for (const auto& [r, on] : routines)
    if (on) slot(r) = std::make_shared<Worker>(body(r), routine_name(r));
}

void TaskThreads::activate(Routine r) {
  std::lock_guard lock(mu_);
  // A stop has begun (it stops every worker before it takes the slots): the
  // loop must not bring a routine back.
  if (Gate* g = current_gate(); g && g->stopped()) return;
  auto& w = slot(r);
  // A routine first chosen after the start, or forgotten once finished, gets a new worker; one
  // that exists is only let through its gate.
  if (!w) {
    w = std::make_shared<Worker>(body(r), routine_name(r));
  } else {
    w->gate().activate();
  }
  // Only routines that have a worker are paused; an empty slot stays empty.
  for (Routine other : paused_with(r)) {
    if (auto& o = slot(other)) o->gate().pause();
  }
  active_ = r;
  set_playing_routine(routine_name(r));
}

void TaskThreads::release_if_active_finished() {
  std::lock_guard lock(mu_);
  if (Gate* g = current_gate(); g && g->stopped()) return;
  // Goes on only when an active routine is recorded, still has a worker, and that worker's body
  // has returned.
  if (!active_ || !slot(*active_) || !slot(*active_)->finished()) return;
  // Every paused routine resumes, not only those paused for the active one.
  for (Routine r : {Routine::kMainQuest, Routine::kDailyQuest, Routine::kTreasureHunt}) {
    if (auto& w = slot(r); w && w->gate().paused()) w->gate().activate();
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

bool TaskThreads::stop_all(std::chrono::milliseconds bound) {
  const auto began = std::chrono::steady_clock::now();
  std::vector<std::shared_ptr<Worker>> ending;
  {
    // Gates are stopped and workers taken out while the lock is held, so the loop's activate sees
    // its stopped gate and brings nothing back. The waiting below runs with the lock released, so
    // a worker blocked on this mutex can still reach its checkpoint.
    std::lock_guard lock(mu_);
    active_.reset();
    set_playing_routine(std::nullopt);
    for (auto* w : {&main_quest_, &daily_quest_, &treasure_hunt_, &loop_}) {
      if (*w) {
        (*w)->gate().stop();
        ending.push_back(std::move(*w));
        w->reset();
      }
    }
  }
  // One deadline serves all four workers: each wait gets what is left of it, and zero once it has
  // passed. A 2000 ms bound after a worker took 1500 ms leaves 500 ms for the rest.
  const auto deadline = std::chrono::steady_clock::now() + bound;
  bool all = true;
  for (auto& w : ending) {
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

// A finished worker stays in its slot until a stop or forget_finished, so this stays true
// meanwhile.
bool TaskThreads::finished(Routine r) const {
  std::lock_guard lock(mu_);
  return slot(r) && slot(r)->finished();
}

}  // namespace vxmr::engine
