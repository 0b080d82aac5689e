#include "engine/upkeep.h"

#include "app/settings.h"
#include "engine/binding.h"

namespace vxmr::engine {

void run_upkeep() {
  refresh_game_size();
  buy_potions();
  revive_in_town();
  if (app::option_on(app::setting_key::kUpgradeSkills)) upgrade_skills();
}

}  // namespace vxmr::engine
