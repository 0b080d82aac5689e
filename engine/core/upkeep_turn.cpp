#include "engine/core/upkeep_turn.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/core/checkpoint.h"

namespace vxmr::engine {
namespace {

// Never destroyed: workers may still end during exit.
std::mutex& turn() {
  static auto* m = new std::mutex;
  return *m;
}
std::atomic<std::thread::id> g_holder{};  // default id: nobody

// How long a waiting routine sleeps between looks at the turn: an upkeep
// pass lasts seconds, so this adds little, and a stop is seen within it.
constexpr std::chrono::milliseconds kTurnPoll{10};

void wait_briefly() {
  if (Gate* g = current_gate()) {
    g->sleep_until(std::chrono::steady_clock::now() + kTurnPoll);
  } else {
    std::this_thread::sleep_for(kTurnPoll);
  }
}

}  // namespace

UpkeepTurn::UpkeepTurn() {
  while (!turn().try_lock()) wait_briefly();
  g_holder.store(std::this_thread::get_id(), std::memory_order_release);
  if (Gate* g = current_gate()) g->hold_pauses();
}

UpkeepTurn::~UpkeepTurn() {
  if (Gate* g = current_gate()) g->release_pauses();
  g_holder.store(std::thread::id(), std::memory_order_release);
  turn().unlock();
}

bool wait_for_upkeep_of_others() {
  for (bool waited = false;; waited = true) {
    const std::thread::id holder = g_holder.load(std::memory_order_acquire);
    if (holder == std::thread::id() || holder == std::this_thread::get_id()) return waited;
    wait_briefly();
  }
}

}  // namespace vxmr::engine
