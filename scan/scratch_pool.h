// Scratch maps for the searches, lent from a pool and given back.
//
// Searches need megabytes of scratch; allocating them fresh for every search
// costs more in page faults than the search itself, so they are reused. They
// live in a pool rather than in thread-local storage: thread-local objects
// with destructors are freed unreliably at thread exit on some runtimes
// (Windows builds with emulated TLS crash there), and the engine's workers
// come and go with every start and stop. The pool's lock is held only to take
// or return a set of maps, never across a search.
#pragma once

#include <memory>
#include <vector>

#include "scan/byte_map.h"

namespace vxmr::scan {

class ScratchMaps {
 public:
  ScratchMaps();   // takes a set from the pool (or a new one)
  ~ScratchMaps();  // gives it back
  ScratchMaps(const ScratchMaps&) = delete;
  ScratchMaps& operator=(const ScratchMaps&) = delete;
  // Moving hands the set over; the moved-from holder has none and returns none.
  ScratchMaps(ScratchMaps&& o) noexcept : maps_(std::move(o.maps_)) {}
  ScratchMaps& operator=(ScratchMaps&& o) noexcept;

  std::vector<ByteMap>& maps() { return *maps_; }
  const std::vector<ByteMap>& maps() const { return *maps_; }

 private:
  void give_back();
  std::unique_ptr<std::vector<ByteMap>> maps_;
};

}  // namespace vxmr::scan
