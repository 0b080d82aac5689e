#include "engine/worker.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace vxmr::engine {

struct Worker::State {
  Gate gate;
  std::function<void()> body;
  std::mutex mu;
  std::condition_variable done_cv;
  bool done = false;
  std::thread thread;
};

namespace {


void run(const std::shared_ptr<Worker::State>& s) {
  {
    GateScope scope(&s->gate);
    try {
      s->body();
    } catch (const RoutineStopped&) {
      // Stopped at a checkpoint: nothing to clean up.
    }
  }
  std::lock_guard lock(s->mu);
  s->done = true;
  s->done_cv.notify_all();
}

}  // namespace

Worker::Worker(std::function<void()> body) : state_(std::make_shared<State>()) {
  state_->body = std::move(body);
  auto s = state_;
  state_->thread = std::thread([s] { run(s); });
}

Worker::~Worker() {
  if (state_) stop_and_wait(kStopBound);
}

Gate& Worker::gate() { return state_->gate; }

bool Worker::finished() const {
  std::lock_guard lock(state_->mu);
  return state_->done;
}

std::uintptr_t Worker::id() const { return reinterpret_cast<std::uintptr_t>(state_.get()); }

bool Worker::wait(std::chrono::milliseconds bound) {
  bool ended;
  {
    std::unique_lock lock(state_->mu);
    ended = state_->done_cv.wait_for(lock, bound, [&] { return state_->done; });
  }
  if (ended && state_->thread.joinable()) state_->thread.join();
  return ended;
}

bool Worker::stop_and_wait(std::chrono::milliseconds bound) {
  state_->gate.stop();
  if (wait(bound)) return true;
  // Left to end at its next checkpoint; it keeps its own share of the state.
  if (state_->thread.joinable()) state_->thread.detach();
  return false;
}

}  // namespace vxmr::engine
