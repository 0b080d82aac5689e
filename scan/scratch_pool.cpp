#include "scan/scratch_pool.h"

#include <mutex>

namespace vxmr::scan {
namespace {

// As many sets as searches run at once (the engine's workers and the user
// interface); more are dropped on return rather than hoarded.
constexpr std::size_t kPooledSets = 8;

struct Pool {
  std::mutex mu;
  std::vector<std::unique_ptr<std::vector<ByteMap>>> free_sets;
};

// Never destroyed: a search may still run on a worker while the process exits.
Pool& pool() {
  static Pool* p = new Pool;
  return *p;
}

}  // namespace

ScratchMaps::ScratchMaps() {
  {
    Pool& p = pool();
    std::lock_guard lock(p.mu);
    if (!p.free_sets.empty()) {
      maps_ = std::move(p.free_sets.back());
      p.free_sets.pop_back();
    }
  }
  if (!maps_) maps_ = std::make_unique<std::vector<ByteMap>>();
}

ScratchMaps::~ScratchMaps() { give_back(); }

ScratchMaps& ScratchMaps::operator=(ScratchMaps&& o) noexcept {
  if (this != &o) {
    give_back();
    maps_ = std::move(o.maps_);
  }
  return *this;
}

void ScratchMaps::give_back() {
  if (!maps_) return;
  Pool& p = pool();
  std::lock_guard lock(p.mu);
  if (p.free_sets.size() < kPooledSets) p.free_sets.push_back(std::move(maps_));
  maps_.reset();
}

}  // namespace vxmr::scan
