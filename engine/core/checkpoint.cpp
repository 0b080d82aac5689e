#include "engine/core/checkpoint.h"

#include <atomic>
#include <set>

namespace vxmr::engine {
namespace {
thread_local Gate* t_gate = nullptr;
std::atomic<std::uint64_t> g_resumes{0};

constexpr unsigned bit(PauseReason why) { return static_cast<unsigned>(why); }
// Only the task loop's turn waits for an upkeep pass to end.
constexpr unsigned kHoldable = bit(PauseReason::kTurn);

// The live gates and the reasons every worker is paused for. Never
// destroyed: a worker left to end on its own may outlive static teardown.
struct Everyone {
  std::mutex mu;  // taken before a gate's own, never after
  std::set<Gate*> gates;
  unsigned reasons = 0;
};
Everyone& everyone() {
  static auto* e = new Everyone;
  return *e;
}
}  // namespace

std::uint64_t resumes() { return g_resumes.load(std::memory_order_acquire); }

Gate::Gate() {
  Everyone& e = everyone();
  std::lock_guard lock(e.mu);
  reasons_ = e.reasons;
  e.gates.insert(this);
}

Gate::~Gate() {
  Everyone& e = everyone();
  std::lock_guard lock(e.mu);
  e.gates.erase(this);
}

bool Gate::blocked() const {
  const unsigned holding = pause_holds_ > 0 ? kHoldable : 0u;
  return (reasons_ & ~holding) != 0 && !stopped_;
}

void Gate::checkpoint() {
  std::unique_lock lock(mu_);
  if (blocked()) {
    ++waits_;
    waiting_ = true;
    // A hold cannot begin while this thread waits here: only the worker
    // itself takes one.
    cv_.wait(lock, [&] { return !blocked(); });
    waiting_ = false;
    g_resumes.fetch_add(1, std::memory_order_acq_rel);
  }
  if (stopped_) throw RoutineStopped{};
}

void Gate::sleep_until(std::chrono::steady_clock::time_point deadline) {
  checkpoint();
  {
    std::unique_lock lock(mu_);
    cv_.wait_until(lock, deadline, [&] { return stopped_; });
  }
  checkpoint();
}

void Gate::pause(PauseReason why) {
  std::lock_guard lock(mu_);
  reasons_ |= bit(why);
}

void Gate::lift(PauseReason why) {
  {
    std::lock_guard lock(mu_);
    reasons_ &= ~bit(why);
  }
  cv_.notify_all();
}

void Gate::stop() {
  {
    std::lock_guard lock(mu_);
    stopped_ = true;
  }
  cv_.notify_all();
}

void Gate::hold_pauses() {
  std::lock_guard lock(mu_);
  ++pause_holds_;
}

void Gate::release_pauses() {
  std::lock_guard lock(mu_);
  --pause_holds_;
}

bool Gate::paused() const {
  std::lock_guard lock(mu_);
  return reasons_ != 0;
}

bool Gate::paused(PauseReason why) const {
  std::lock_guard lock(mu_);
  return (reasons_ & bit(why)) != 0;
}

bool Gate::stopped() const {
  std::lock_guard lock(mu_);
  return stopped_;
}

std::uint64_t Gate::waits() const {
  std::lock_guard lock(mu_);
  return waits_;
}

bool Gate::waiting() const {
  std::lock_guard lock(mu_);
  return waiting_;
}

void pause_every_worker(PauseReason why) {
  Everyone& e = everyone();
  std::lock_guard lock(e.mu);
  e.reasons |= bit(why);
  for (Gate* g : e.gates) g->pause(why);
}

void lift_from_every_worker(PauseReason why) {
  Everyone& e = everyone();
  std::lock_guard lock(e.mu);
  e.reasons &= ~bit(why);
  for (Gate* g : e.gates) g->lift(why);
}

bool every_worker_paused(PauseReason why) {
  Everyone& e = everyone();
  std::lock_guard lock(e.mu);
  return (e.reasons & bit(why)) != 0;
}

Gate* current_gate() { return t_gate; }

GateScope::GateScope(Gate* g) : previous_(t_gate) { t_gate = g; }
GateScope::~GateScope() { t_gate = previous_; }

void checkpoint() {
  if (Gate* g = t_gate) g->checkpoint();
}

}  // namespace vxmr::engine
