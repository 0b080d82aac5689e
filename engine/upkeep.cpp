#include "engine/upkeep.h"

#include <mutex>

#include "engine/binding.h"
#include "engine/engine_config.h"

namespace vxmr::engine {

void run_upkeep() {
  // One upkeep acts on the game at a time. While no cue calls for a routine,
  // every quest routine runs and reaches its upkeep; two at once would take
  // each other's windows (one's close step closing the shop the other is
  // about to buy in). A routine that finds another's upkeep under way leaves
  // it to that one this cycle rather than wait: the other may be paused in
  // the middle of it until the task loop lets it go on.
  static auto* one_at_a_time = new std::mutex;  // never destroyed: workers may end during exit
  std::unique_lock lock(*one_at_a_time, std::try_to_lock);
  if (!lock.owns_lock()) return;
  refresh_game_size();
  buy_potions();
  revive_in_town();
  if (task_chosen(TaskChoice::kUpgradeSkills)) upgrade_skills();
}

}  // namespace vxmr::engine
