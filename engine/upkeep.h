// The upkeep step the routines run during their cycles: potions, revival
// and, when the player asked for it, skill upgrades.
#pragma once

namespace vxmr::engine {

void run_upkeep();

// The upkeep routines, each on the thread of the routine that runs upkeep.
void buy_potions();
void revive_in_town();
void upgrade_skills();

}  // namespace vxmr::engine
