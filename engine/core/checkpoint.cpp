#include "engine/core/checkpoint.h"

#include <atomic>

namespace vxmr::engine {
namespace {
thread_local Gate* t_gate = nullptr;
std::atomic<std::uint64_t> g_resumes{0};
}  // namespace

std::uint64_t resumes() { return g_resumes.load(std::memory_order_acquire); }

void Gate::checkpoint() {
  std::unique_lock lock(mu_);
  if (paused_ && !stopped_ && pause_holds_ == 0) {
    ++waits_;
    waiting_ = true;
    cv_.wait(lock, [&] { return !paused_ || stopped_; });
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

void Gate::pause() {
  std::lock_guard lock(mu_);
  paused_ = true;
}

void Gate::activate() {
  {
    std::lock_guard lock(mu_);
    paused_ = false;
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
  return paused_;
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

Gate* current_gate() { return t_gate; }

GateScope::GateScope(Gate* g) : previous_(t_gate) { t_gate = g; }
GateScope::~GateScope() { t_gate = previous_; }

void checkpoint() {
  if (Gate* g = t_gate) g->checkpoint();
}

}  // namespace vxmr::engine
