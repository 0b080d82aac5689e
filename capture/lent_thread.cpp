/*
 * Runs work on one lent thread. run queues an item and calls the wake hook, serve on the lent
 * thread drains the queue, and the caller blocks on finished_ until its item is marked done. The
 * result and any exception come back through the shared Item under mu_. end_loan drains what was
 * already queued, so no caller is left waiting.
 */
#include "capture/lent_thread.h"

#include <algorithm>
#include <utility>

namespace vxmr::capture {

void LentThread::lend(std::function<bool()> wake) {
  std::lock_guard lock(mu_);
  lent_ = std::this_thread::get_id();
  wake_ = std::move(wake);
}

void LentThread::serve() {
  for (;;) {
    std::shared_ptr<Item> item;
    {
      std::lock_guard lock(mu_);
      if (queue_.empty()) return;
      item = std::move(queue_.front());
      queue_.pop_front();
    }
    bool result = false;
    std::exception_ptr error;
    try {
      result = (*item->work)();
    } catch (...) {
      error = std::current_exception();  // for the caller, not the lent thread's message loop
    }
    std::lock_guard lock(mu_);
    item->result = result;
    item->error = error;
    item->done = true;
    finished_.notify_all();
  }
}

void LentThread::end_loan() {
  {
    std::lock_guard lock(mu_);
    lent_.reset();
    wake_ = nullptr;
  }
  serve();
}

bool LentThread::on_it() const {
  std::lock_guard lock(mu_);
  return lent_ == std::this_thread::get_id();
}

bool LentThread::wait_serving(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                              std::chrono::steady_clock::time_point deadline, const std::function<bool()>& done) {
  constexpr std::chrono::milliseconds kServeEvery{1};
  // Off the lent thread there is nothing to serve, so a plain wait does.
  if (!on_it()) return cv.wait_until(lock, deadline, done);
  for (;;) {
    // The caller's mutex is released while serving, so queued work that needs it can finish.
    lock.unlock();
    serve();
    lock.lock();
    if (cv.wait_until(lock, std::min(deadline, std::chrono::steady_clock::now() + kServeEvery), done)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
  }
}

bool LentThread::take_back(const std::shared_ptr<Item>& item) {
  std::lock_guard lock(mu_);
  auto it = std::find(queue_.begin(), queue_.end(), item);
  if (it == queue_.end()) return false;  // being done, or done already
  queue_.erase(it);
  return true;
}

bool LentThread::run(const std::function<bool()>& work) {
  auto item = std::make_shared<Item>();
  // Only a pointer is kept: run returns only after the item is done or taken back, so work
  // outlives every use.
  item->work = &work;
  std::function<bool()> wake;
  bool here = false;
  {
    std::lock_guard lock(mu_);
    here = !lent_ || *lent_ == std::this_thread::get_id();
    if (!here) {
      queue_.push_back(item);
      wake = wake_;
    }
  }
  if (here) return work();
  // If waking fails, the item is pulled back and run here; if take_back no longer finds it, the
  // lent thread already has it, and the caller waits.
  if (!(wake && wake()) && take_back(item)) return work();
  std::unique_lock lock(mu_);
  finished_.wait(lock, [&] { return item->done; });
  if (item->error) std::rethrow_exception(item->error);
  return item->result;
}

LentThread& display_thread() {
  static auto* lent = new LentThread;  // never destroyed: workers may copy while the process exits
  return *lent;
}

}  // namespace vxmr::capture
