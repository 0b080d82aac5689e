#include "engine/core/worker.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "base/run_log.h"
#include "capture/lent_thread.h"

namespace vxmr::engine {

struct Worker::State {
  Gate gate;
  std::function<void()> body;
  std::mutex mu;
  std::condition_variable done_cv;
  bool done = false;
  std::string error;  // what ended the body, when something other than a stop did
  std::string role;
  std::thread thread;
};

namespace {

void failed(Worker::State& s, std::string what) {
  std::lock_guard lock(s.mu);
  s.error = what.empty() ? std::string("exception without a message") : std::move(what);
}

void run(const std::shared_ptr<Worker::State>& s) {
  {
    const RunLogRole role(s->role);
    GateScope scope(&s->gate);
    run_log("started");
    try {
      s->body();
      run_log("ended: done");
    } catch (const RoutineStopped&) {
      // Stopped at a checkpoint: nothing to clean up.
      run_log("ended: stopped");
    } catch (const std::exception& e) {
      // Whatever else a routine meets ends that routine only: an exception
      // out of a thread's entry would end the whole assistant.
      failed(*s, e.what());
    } catch (...) {
      failed(*s, "unknown exception");
    }
    if (!s->error.empty()) run_log("ended: failed: " + s->error);
  }
  std::lock_guard lock(s->mu);
  s->done = true;
  s->done_cv.notify_all();
}

}  // namespace

Worker::Worker(std::function<void()> body, std::string role) : state_(std::make_shared<State>()) {
  state_->body = std::move(body);
  state_->role = std::move(role);
  auto s = state_;
  state_->thread = std::thread([s] { run(s); });
}

Worker::~Worker() {
  if (!state_) return;
  // A stop that has waited already had its bound: the thread was joined, or
  // left to end at its next checkpoint. Waiting again here would make one
  // stop of N stuck workers take N bounds.
  if (!state_->thread.joinable()) {
    state_->gate.stop();
    return;
  }
  stop_and_wait(kStopBound);
}

Gate& Worker::gate() { return state_->gate; }

bool Worker::finished() const {
  std::lock_guard lock(state_->mu);
  return state_->done;
}

std::string Worker::error() const {
  std::lock_guard lock(state_->mu);
  return state_->error;
}

std::uintptr_t Worker::id() const { return reinterpret_cast<std::uintptr_t>(state_.get()); }

bool Worker::wait(std::chrono::milliseconds bound) {
  // The worker may be waiting for this very thread to copy the screen for
  // it (the display thread): that is done meanwhile, not after its bound.
  const auto deadline = std::chrono::steady_clock::now() + bound;
  bool ended;
  {
    std::unique_lock lock(state_->mu);
    ended = capture::display_thread().wait_serving(lock, state_->done_cv, deadline, [&] { return state_->done; });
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
