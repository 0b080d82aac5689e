// A worker thread of the engine (the task loop, a routine): runs its body
// once under a gate of its own and ends when the body returns or is stopped.
//
// A stop never waits on the worker beyond a bound: a worker that has not
// reached its next checkpoint by then (a capture of a hung window, say) is
// left to end there on its own; everything it touches is shared with it, so
// nothing it holds goes away under it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/checkpoint.h"

namespace vxmr::engine {

class Worker {
 public:
  // Starts the thread at once. The role names the thread in the run log,
  // which says when it started and how it ended.
  explicit Worker(std::function<void()> body, std::string role = {});
  ~Worker();  // stops it (bounded, like stop_and_wait)
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  Gate& gate();
  bool finished() const;
  // Why the body ended, when an exception other than a stop ended it (it is
  // caught at the thread's edge, the routine ends, every other worker goes
  // on); empty otherwise.
  std::string error() const;
  // A non-zero number naming this worker, for the handle variables.
  std::uintptr_t id() const;

  // Stops the worker and waits at most bound for it to leave; true when it
  // has ended.
  bool stop_and_wait(std::chrono::milliseconds bound);
  // Waits at most bound for the body to return by itself.
  bool wait(std::chrono::milliseconds bound);

  struct State;  // shared by the object and its thread

 private:
  std::shared_ptr<State> state_;
};

// How long a stop waits for a worker: a checkpoint comes at least every
// search, and a search of a hung window gives up within about a second.
inline constexpr std::chrono::milliseconds kStopBound{2000};

}  // namespace vxmr::engine
