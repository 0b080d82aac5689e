// Copies of pixels that may never return. Drawing another program's window
// needs that program's thread, and a copy of the screen goes through the
// system's display server; either can hang for good. Such a copy runs on a
// thread of its own and the caller waits for it at most a bound: a copy that
// has not finished by then gives no frame, and the caller goes on.
//
// One copy is in the system at a time, whatever its source. Under Wine every
// copy goes through one connection to the X server, and the X library there
// deadlocks now and then when several threads wait on that connection and an
// error comes back (seen at start-up: two copies and the window's own thread
// in it at once; from then on nothing was ever drawn or copied again). Copies
// asked for meanwhile wait their turn, within the caller's bound.
//
// While a copy has been out longer than the bound, the system is taken for
// hung and no new copy is started (a hang costs one thread, not one per
// capture); `hung` tells which source it was. A copy merely in progress is
// no reason to give a caller nothing. Copies whose callers gave up before
// their turn came are not made.
//
// The copying thread is kept for the next copies while they come (starting
// one costs more than a copy under Wine) and ends after a few idle seconds.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "scan/image.h"
#include "capture/lent_thread.h"

namespace vxmr::capture {

using scan::Image;

class BoundedCopies {
 public:
  enum class Outcome {
    kCopied,     // the frame holds the copy
    kNotCopied,  // the copy returned in time and said it had nothing
    kNoAnswer,   // not in time, the system is hung, or no thread to be had
  };

  explicit BoundedCopies(std::chrono::milliseconds bound);
  // The thread ends once it has nothing to do; a copy still out goes on alone.
  ~BoundedCopies();
  BoundedCopies(const BoundedCopies&) = delete;
  BoundedCopies& operator=(const BoundedCopies&) = delete;

  // Runs copy on the copying thread and waits for it at most the bound.
  // The frame's pixels are lent to the copy (a buffer of the right size is
  // reused, not faulted in again) and come back with it; after kNoAnswer
  // the frame is empty. copy must own everything it touches besides the
  // image it is given: it may outlive this call and the caller.
  // When the copy does part of its work on `lent`'s thread and the caller
  // is that thread, the caller does that part while it waits, or its own
  // copies would wait for it.
  Outcome run(const void* source, std::function<bool(Image&)> copy, Image& frame, LentThread* lent = nullptr);

  // Whether the copy out longer than the bound is one of this source.
  bool hung(const void* source) const;
  // Whether any copy has been out longer than the bound.
  bool stuck() const;

 private:
  struct State;
  static void serve(const std::shared_ptr<State>& state);
  // Shared with the copy still out, which may outlive this object.
  std::shared_ptr<State> state_;
};

}  // namespace vxmr::capture
