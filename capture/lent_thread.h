// Work that must all be done on one thread, which its owner lends while it
// waits for messages. Under Wine every copy of the screen, every device
// context made for a copy and every cursor a window loads go through one
// connection to the X server, and the X library there deadlocks when two
// threads wait on that connection and an error comes back (seen at start-up:
// the window's thread loading a cursor while a copy of the screen waited for
// its pixels; from then on nothing was drawn or copied again). Done on the
// window's own thread, copies never meet its cursor loads.
//
// Until a thread is lent, and after the loan ends, work runs on its caller's
// thread.
#pragma once

#include <chrono>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <condition_variable>
#include <optional>
#include <thread>

namespace vxmr::capture {

class LentThread {
 public:
  // On the thread being lent. wake must make that thread call serve() soon
  // (a message posted to its window) and say false when it cannot.
  void lend(std::function<bool()> wake);
  // On the lent thread: does the work handed to it so far.
  void serve();
  // On the lent thread, before it stops serving (its window goes): work
  // already handed over is done now, later work on its callers' threads.
  void end_loan();

  // Does work on the lent thread and waits for it, for as long as it takes:
  // a caller that may not wait long hands it on from a thread of its own.
  // On the caller's thread when that is the lent one or none is lent, or
  // when the lent thread cannot be woken. What work throws comes back here.
  bool run(const std::function<bool()>& work);
  // Whether the calling thread is the lent one.
  bool on_it() const;

  // Waits on cv, whose mutex `lock` holds, until done() or the deadline;
  // true when done. Called on the lent thread, it does the work handed to
  // it about every millisecond meanwhile: what it waits for may be waiting
  // for that work.
  bool wait_serving(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                    std::chrono::steady_clock::time_point deadline, const std::function<bool()>& done);

 private:
  struct Item {
    const std::function<bool()>* work = nullptr;
    bool done = false;
    bool result = false;
    std::exception_ptr error;
  };
  bool take_back(const std::shared_ptr<Item>& item);

  mutable std::mutex mu_;
  std::condition_variable finished_;
  std::deque<std::shared_ptr<Item>> queue_;
  std::optional<std::thread::id> lent_;
  std::function<bool()> wake_;
};

// The thread that copies of the screen and of device contexts, and the
// bitmaps they are copied into, are made on: the assistant's window lends
// its own, whose cursors go through the same display connection. A thread
// that is lent and waits for another that may be copying (a worker it
// stops) does the display work meanwhile, or the two would wait on each
// other.
LentThread& display_thread();

}  // namespace vxmr::capture
