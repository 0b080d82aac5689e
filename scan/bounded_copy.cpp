#include "scan/bounded_copy.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

namespace vxmr::scan {

using Clock = std::chrono::steady_clock;

struct BoundedCopies::State {
  explicit State(std::chrono::milliseconds b) : bound(b) {}
  const std::chrono::milliseconds bound;
  mutable std::mutex mu;
  // When each copy still out was started, per source.
  std::map<const void*, std::multiset<Clock::time_point>> out;

  bool hung_locked(const void* source, Clock::time_point now) const {
    auto it = out.find(source);
    return it != out.end() && now - *it->second.begin() >= bound;
  }
  void done(const void* source, Clock::time_point started) {
    std::lock_guard lock(mu);
    auto it = out.find(source);
    if (it == out.end()) return;
    it->second.erase(it->second.find(started));
    if (it->second.empty()) out.erase(it);
  }
};

namespace {

// One copy: everything it touches is its own, so a caller that gave up
// simply drops its share.
struct Job {
  std::mutex mu;
  std::condition_variable cv;
  bool finished = false;
  bool copied = false;
  Image frame;
};

}  // namespace

BoundedCopies::BoundedCopies(std::chrono::milliseconds bound) : state_(std::make_shared<State>(bound)) {}

bool BoundedCopies::hung(const void* source) const {
  std::lock_guard lock(state_->mu);
  return state_->hung_locked(source, Clock::now());
}

BoundedCopies::Outcome BoundedCopies::run(const void* source, std::function<bool(Image&)> copy, Image& frame) {
  const auto started = Clock::now();
  {
    std::lock_guard lock(state_->mu);
    if (state_->hung_locked(source, started)) return Outcome::kNoAnswer;
    state_->out[source].insert(started);
  }
  auto job = std::make_shared<Job>();
  job->frame = std::move(frame);
  try {
    std::thread([state = state_, job, source, started, copy = std::move(copy)] {
      // The caller reads the frame only once it sees the copy finished.
      const bool copied = copy(job->frame);
      state->done(source, started);
      std::lock_guard lock(job->mu);
      job->copied = copied;
      job->finished = true;
      job->cv.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    state_->done(source, started);
    frame = std::move(job->frame);
    return Outcome::kNoAnswer;  // no thread to be had: the copy is not made at all
  }
  std::unique_lock lock(job->mu);
  if (!job->cv.wait_for(lock, state_->bound, [&] { return job->finished; })) return Outcome::kNoAnswer;
  frame = std::move(job->frame);
  return job->copied ? Outcome::kCopied : Outcome::kNotCopied;
}

}  // namespace vxmr::scan
