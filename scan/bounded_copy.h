// Copies of pixels that may never return. Drawing another program's window
// needs that program's thread, and a copy of the screen goes through the
// system's display server; either can hang for good. Such a copy runs on a
// thread of its own and the caller waits for it at most a bound: a copy that
// has not finished by then gives no frame, and the caller goes on.
//
// The threads are kept for the next copies while they come (starting one
// costs more than a copy under Wine) and end after a few idle seconds.
//
// Copies are counted per source (a window, or the screen). While one has
// been out longer than the bound, the source is taken for hung and no new
// copy of it is started, so a hang costs one thread, not one per capture.
// A copy merely in progress (two threads capturing one window at once) is no
// reason to give a caller nothing.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "scan/image.h"

namespace vxmr::scan {

class BoundedCopies {
 public:
  enum class Outcome {
    kCopied,     // the frame holds the copy
    kNotCopied,  // the copy returned in time and said it had nothing
    kNoAnswer,   // not in time, the source is hung, or no thread to be had
  };

  explicit BoundedCopies(std::chrono::milliseconds bound);
  // Threads with nothing to do end; copies still out go on alone.
  ~BoundedCopies();
  BoundedCopies(const BoundedCopies&) = delete;
  BoundedCopies& operator=(const BoundedCopies&) = delete;

  // Runs copy on a thread of its own and waits for it at most the bound.
  // The frame's pixels are lent to the copy (a buffer of the right size is
  // reused, not faulted in again) and come back with it; after kNoAnswer
  // the frame is empty. copy must own everything it touches besides the
  // image it is given: it may outlive this call and the caller.
  Outcome run(const void* source, std::function<bool(Image&)> copy, Image& frame);

  // Whether a copy of the source has been out longer than the bound.
  bool hung(const void* source) const;

 private:
  struct State;
  static void serve(const std::shared_ptr<State>& state);
  // Shared with the copies still out, which may outlive this object.
  std::shared_ptr<State> state_;
};

}  // namespace vxmr::scan
