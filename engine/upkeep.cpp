#include "engine/upkeep.h"

#include "engine/binding.h"
#include "engine/engine_config.h"
#include "engine/upkeep_turn.h"

namespace vxmr::engine {

void run_upkeep() {
  const UpkeepTurn turn;
  refresh_game_size();
  buy_potions();
  revive_in_town();
  if (task_chosen(TaskChoice::kUpgradeSkills)) upgrade_skills();
}

}  // namespace vxmr::engine
