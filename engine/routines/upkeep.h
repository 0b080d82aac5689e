// The upkeep step the routines run during their cycles: potions, revival
// and, when the player asked for it, skill upgrades.
#pragma once

#include <string_view>

#include "engine/screen/game_screen.h"

namespace vxmr::engine {

// The settings key of the skill check's task box: upkeep passes upgrade
// skills while it is ticked.
inline constexpr std::string_view kUpgradeSkillsTick = "升级技能";

void run_upkeep();

// The upkeep routines, each on the thread of the routine that runs upkeep.
// buy_potions and upgrade_skills answer whether they left no window of
// theirs open (the purchase's windows, the skill panel): a window seen gone,
// not one that a look without a frame of the game failed to find.
bool buy_potions();
void revive_in_town();
bool upgrade_skills();

// The windows of the upkeep that a pass may leave open. A pass records each
// as open the moment it opens it, and as closed when it is sure: a stop may
// end the pass anywhere in between (unwinding past its end), and the next
// pass, after the next start too, still knows what to close first.
enum class UpkeepWindow { kPurchase, kSkillPanel };
void record_open(UpkeepWindow window, bool open);
// Nothing recorded: a new game (tests).
void forget_what_was_left_open();
// The game's rule while the character is dead, for every click (the click
// guard, engine_config.h): the revive dialog shows and takes no click but
// the one on its button.
bool refused_under_revive_dialog(const GameScreen& screen, const Found& target);

// What an upkeep pass closes first when the last one left it open: further
// windows while a close button shows (as after a purchase), and the skill
// panel by its heading. Each answers whether the screen was seen clear of it.
bool close_further_windows();
bool close_skill_panel();

// How many passes upgrade_skills makes while the recommended-upgrade hint
// stays on screen: a hint that outlasts them is not going away by clicking
// (the panel is stuck, or the game shows it for another reason), so it is
// left to the next upkeep rather than searched and clicked without end.
inline constexpr int kMaxHintPasses = 8;

}  // namespace vxmr::engine
