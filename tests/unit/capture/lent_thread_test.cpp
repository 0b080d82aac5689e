// Work handed to a lent thread: done there, its result and errors back with
// its caller, nothing lost when the loan ends or the thread cannot be woken.
// Run under ThreadSanitizer.
#include "capture/lent_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vxmr::capture {
namespace {

using namespace std::chrono_literals;

// A thread with a message loop of its own: lends itself, serves when woken,
// and ends its loan when told to stop.
class LoopThread {
 public:
  explicit LoopThread(LentThread& lent, bool answers_wakes = true) : lent_(lent), answers_(answers_wakes) {
    thread_ = std::thread([this] { loop(); });
    std::unique_lock lock(mu_);
    cv_.wait(lock, [&] { return lent_now_; });
  }
  ~LoopThread() { stop(); }
  void stop() {
    {
      std::lock_guard lock(mu_);
      stopping_ = true;
      cv_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
  }
  std::thread::id id() const { return thread_.get_id(); }
  int wakes() const { return wakes_; }
  // Runs `f` on the loop thread, between two serves.
  void call(std::function<void()> f) {
    std::unique_lock lock(mu_);
    call_ = std::move(f);
    cv_.notify_all();
    cv_.wait(lock, [&] { return !call_; });
  }

 private:
  void loop() {
    lent_.lend([this] {
      std::lock_guard lock(mu_);
      ++wakes_;
      woken_ = true;
      cv_.notify_all();
      return true;
    });
    std::unique_lock lock(mu_);
    lent_now_ = true;
    cv_.notify_all();
    for (;;) {
      cv_.wait(lock, [&] { return stopping_ || (woken_ && answers_) || call_; });
      if (call_) {
        call_();
        call_ = nullptr;
        cv_.notify_all();
        continue;
      }
      if (stopping_) break;
      woken_ = false;
      lock.unlock();
      lent_.serve();
      lock.lock();
    }
    lock.unlock();
    lent_.end_loan();
  }

  LentThread& lent_;
  const bool answers_;
  std::thread thread_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool lent_now_ = false, stopping_ = false, woken_ = false;
  std::atomic<int> wakes_{0};
  std::function<void()> call_;
};

TEST(LentThread, WorkFromOtherThreadsIsDoneOnTheLentThreadAndItsOwnWorkAtOnce) {
  LentThread lent;
  LoopThread loop(lent);
  std::atomic<int> elsewhere{0}, wrong_results{0};
  std::vector<std::thread> callers;
  for (int c = 0; c < 4; ++c)
    callers.emplace_back([&, c] {
      for (int i = 0; i < 50; ++i) {
        const bool odd = (c + i) % 2 == 1;
        const bool got = lent.run([&] {
          if (std::this_thread::get_id() != loop.id() || !lent.on_it()) ++elsewhere;
          return odd;
        });
        if (got != odd) ++wrong_results;
      }
    });
  for (auto& t : callers) t.join();
  EXPECT_EQ(elsewhere, 0);
  EXPECT_EQ(wrong_results, 0);
  EXPECT_FALSE(lent.on_it());

  // The lent thread's own work, and work within work, does not wait for a
  // serve that could never come.
  bool nested_here = false;
  loop.call([&] { nested_here = lent.run([&] { return lent.run([&] { return lent.on_it(); }); }); });
  EXPECT_TRUE(nested_here);
}

TEST(LentThread, WorkHandedOverWhenTheLoanEndsIsDoneThenAndLaterWorkByItsCaller) {
  LentThread lent;
  // A thread that is woken but does not come to serve (busy, or its window
  // is about to go) until its loan ends.
  LoopThread loop(lent, /*answers_wakes=*/false);
  std::thread::id done_on;
  std::thread caller([&] { lent.run([&] { done_on = std::this_thread::get_id(); return true; }); });
  while (loop.wakes() == 0) std::this_thread::sleep_for(1ms);
  const std::thread::id loop_id = loop.id();
  loop.stop();
  caller.join();
  EXPECT_EQ(done_on, loop_id);
  std::thread::id later_on;
  lent.run([&] { later_on = std::this_thread::get_id(); return true; });
  EXPECT_EQ(later_on, std::this_thread::get_id());
}

TEST(LentThread, AThreadThatCannotBeWokenLeavesTheWorkToItsCaller) {
  LentThread lent;
  std::thread lender([&] { lent.lend([] { return false; }); });  // lends, then is gone without serving
  lender.join();
  std::thread::id done_on;
  EXPECT_TRUE(lent.run([&] { done_on = std::this_thread::get_id(); return true; }));
  EXPECT_EQ(done_on, std::this_thread::get_id());
}

TEST(LentThread, WhatTheWorkThrowsReachesItsCallerNotTheLentThread) {
  LentThread lent;
  LoopThread loop(lent);
  EXPECT_THROW(lent.run([]() -> bool { throw std::runtime_error("no memory for the frame"); }), std::runtime_error);
  EXPECT_TRUE(lent.run([] { return true; }));  // the lent thread still serves
}

}  // namespace
}  // namespace vxmr::capture
