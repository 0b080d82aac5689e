#include "scan/bounded_copy.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

namespace vxmr::scan {

using Clock = std::chrono::steady_clock;

namespace {

// One copy: everything it touches is its own, so a caller that gave up
// simply drops its share.
struct Job {
  const void* source = nullptr;
  Clock::time_point started;
  std::function<bool(Image&)> copy;
  std::mutex mu;
  std::condition_variable cv;
  bool finished = false;
  bool copied = false;
  Image frame;
};

// How long a copying thread with nothing to do waits for the next copy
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
  std::size_t waiting = 0;  // threads waiting for a copy
  bool closing = false;     // the owner is gone: idle threads end
  // When each copy still out was started, per source.
  std::map<const void*, std::multiset<Clock::time_point>> out;

  bool hung_locked(const void* source, Clock::time_point now) const {
    auto it = out.find(source);
    return it != out.end() && now - *it->second.begin() >= bound;
  }
  void done_locked(const void* source, Clock::time_point started) {
    auto it = out.find(source);
    if (it == out.end()) return;
    it->second.erase(it->second.find(started));
    if (it->second.empty()) out.erase(it);
  }
};

// A copying thread: takes copies from the queue until none comes for a
// while. One stuck in a copy that never returns stays with it; the others
// go on.
void BoundedCopies::serve(const std::shared_ptr<State>& state) {
  std::unique_lock lock(state->mu);
  ++state->waiting;
  for (;;) {
    state->work.wait_for(lock, kIdleLinger, [&] { return !state->queue.empty() || state->closing; });
    --state->waiting;
    if (state->queue.empty()) return;
    std::shared_ptr<Job> job = std::move(state->queue.front());
    state->queue.pop_front();
    lock.unlock();
    // The caller reads the frame only once it sees the copy finished.
    const bool copied = job->copy(job->frame);
    job->copy = nullptr;  // what the copy owns goes now, not with the job
    lock.lock();
    state->done_locked(job->source, job->started);
    // Waiting again before the caller hears, so that its next copy finds
    // this thread rather than start another.
    ++state->waiting;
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
  return state_->hung_locked(source, Clock::now());
}

BoundedCopies::Outcome BoundedCopies::run(const void* source, std::function<bool(Image&)> copy, Image& frame) {
  auto job = std::make_shared<Job>();
  job->source = source;
  job->started = Clock::now();
  job->copy = std::move(copy);
  job->frame = std::move(frame);
  {
    std::lock_guard lock(state_->mu);
    if (state_->hung_locked(source, job->started)) {
      frame = std::move(job->frame);
      return Outcome::kNoAnswer;
    }
    // Each copy queued has a thread of its own: one waiting that no copy
    // queued before it will take, else a new one.
    if (state_->waiting <= state_->queue.size()) {
      try {
        std::thread([state = state_] { serve(state); }).detach();
      } catch (const std::system_error&) {
        frame = std::move(job->frame);
        return Outcome::kNoAnswer;  // no thread to be had: the copy is not made at all
      }
    }
    state_->out[source].insert(job->started);
    state_->queue.push_back(job);
    state_->work.notify_one();
  }
  std::unique_lock lock(job->mu);
  if (!job->cv.wait_for(lock, state_->bound, [&] { return job->finished; })) return Outcome::kNoAnswer;
  frame = std::move(job->frame);
  return job->copied ? Outcome::kCopied : Outcome::kNotCopied;
}

}  // namespace vxmr::scan
