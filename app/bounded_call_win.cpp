/*
 * Runs an operation on a detached thread and waits at most a bound for its done flag; the shared
 * block is held by both sides, so a late thread still writes into live state.
 */
#include "app/bounded_call_win.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace vxmr::app {

bool call_within(std::chrono::milliseconds bound, std::function<void()> op) {
  struct Shared {
    std::mutex mu;
    std::condition_variable cv;
    bool done = false;
  };
  auto shared = std::make_shared<Shared>();
  try {
    std::thread([shared, op = std::move(op)] {
      op();
      std::lock_guard lock(shared->mu);
      shared->done = true;
      shared->cv.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    return false;  // no thread to be had: the call is not made at all
  }
  std::unique_lock lock(shared->mu);
  // The predicate guards against spurious wakeups; false means the bound passed before the
  // operation finished.
  return shared->cv.wait_for(lock, bound, [&] { return shared->done; });
}

}  // namespace vxmr::app
