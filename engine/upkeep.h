// The upkeep step the routines run during their cycles: potions, revival
// and, when the player asked for it, skill upgrades.
#pragma once

namespace vxmr::engine {

void run_upkeep();

// The upkeep routines, each on the thread of the routine that runs upkeep.
void buy_potions();
void revive_in_town();
void upgrade_skills();

// How many passes upgrade_skills makes while the recommended-upgrade hint
// stays on screen: a hint that outlasts them is not going away by clicking
// (the panel is stuck, or the game shows it for another reason), so it is
// left to the next upkeep rather than searched and clicked without end.
inline constexpr int kMaxHintPasses = 8;

}  // namespace vxmr::engine
