#include "capture/bounded_copy.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace vxmr::capture {

using Clock = std::chrono::steady_clock;

namespace {

// One copy: everything it touches is its own, so a caller that gave up
// simply drops its share.
struct Job {
  const void* source = nullptr;
  std::function<bool(Image&)> copy;
  std::mutex mu;
  std::condition_variable cv;
  bool given_up = false;  // the caller stopped waiting before the copy began
  bool finished = false;
  bool copied = false;
  Image frame;
};

// How long the copying thread with nothing to do waits for the next copy
// before it ends. Starting a thread costs more than a copy under Wine, and
// a routine captures several times a second while it plays.
constexpr std::chrono::seconds kIdleLinger{5};

}  // namespace

struct BoundedCopies::State {
  explicit State(std::chrono::milliseconds b) : bound(b) {}
  const std::chrono::milliseconds bound;
  std::mutex mu;
  std::condition_variable work;
  std::deque<std::shared_ptr<Job>> queue;
  bool serving = false;  // the copying thread is there (copying, or waiting for copies)
  bool closing = false;  // the owner is gone: the thread ends once idle
  // The copy in the system now, if any: its source and since when.
  const void* copying = nullptr;
  std::optional<Clock::time_point> copying_since;

  bool stuck_locked(Clock::time_point now) const { return copying_since && now - *copying_since >= bound; }
};

// The copying thread: takes copies from the queue, one after another, until
// none comes for a while. Stuck in a copy that never returns, it stays with
// it, and no other copy is made.
void BoundedCopies::serve(const std::shared_ptr<State>& state) {
  std::unique_lock lock(state->mu);
  for (;;) {
    state->work.wait_for(lock, kIdleLinger, [&] { return !state->queue.empty() || state->closing; });
    if (state->queue.empty()) {
      state->serving = false;
      return;
    }
    std::shared_ptr<Job> job = std::move(state->queue.front());
    state->queue.pop_front();
    {
      std::lock_guard mine(job->mu);
      if (job->given_up) continue;  // nobody waits for it: not worth a trip into the system
    }
    state->copying = job->source;
    state->copying_since = Clock::now();
    lock.unlock();
    // The caller reads the frame only once it sees the copy finished.
    const bool copied = job->copy(job->frame);
    job->copy = nullptr;  // what the copy owns goes now, not with the job
    lock.lock();
    state->copying = nullptr;
    state->copying_since.reset();
    lock.unlock();
    {
      std::lock_guard done(job->mu);
      job->copied = copied;
      job->finished = true;
      job->cv.notify_all();
    }
    lock.lock();
  }
}

BoundedCopies::BoundedCopies(std::chrono::milliseconds bound) : state_(std::make_shared<State>(bound)) {}

BoundedCopies::~BoundedCopies() {
  std::lock_guard lock(state_->mu);
  state_->closing = true;
  state_->work.notify_all();
}

bool BoundedCopies::hung(const void* source) const {
  std::lock_guard lock(state_->mu);
  return state_->copying == source && state_->stuck_locked(Clock::now());
}

bool BoundedCopies::stuck() const {
  std::lock_guard lock(state_->mu);
  return state_->stuck_locked(Clock::now());
}

BoundedCopies::Outcome BoundedCopies::run(const void* source, std::function<bool(Image&)> copy, Image& frame,
                                          LentThread* lent) {
  auto job = std::make_shared<Job>();
  job->source = source;
  job->copy = std::move(copy);
  job->frame = std::move(frame);
  {
    std::lock_guard lock(state_->mu);
    if (state_->stuck_locked(Clock::now())) {
      frame = std::move(job->frame);
      return Outcome::kNoAnswer;
    }
    if (!state_->serving) {
      try {
        std::thread([state = state_] { serve(state); }).detach();
      } catch (const std::system_error&) {
        frame = std::move(job->frame);
        return Outcome::kNoAnswer;  // no thread to be had: the copy is not made at all
      }
      state_->serving = true;
    }
    state_->queue.push_back(job);
    state_->work.notify_one();
  }
  const auto deadline = Clock::now() + state_->bound;
  const std::function<bool()> finished = [&] { return job->finished; };
  std::unique_lock lock(job->mu);
  const bool in_time =
      lent ? lent->wait_serving(lock, job->cv, deadline, finished) : job->cv.wait_until(lock, deadline, finished);
  if (!in_time) {
    job->given_up = true;  // if its turn has not come, it never will
    return Outcome::kNoAnswer;
  }
  frame = std::move(job->frame);
  return job->copied ? Outcome::kCopied : Outcome::kNotCopied;
}

}  // namespace vxmr::capture
