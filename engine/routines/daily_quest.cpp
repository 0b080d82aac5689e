// Daily quests: the quest button whenever it shows, the pop-ups quests raise
// (use, equip, claim now, confirm change), and the daily entry beside its
// marker in the quest tracker.
#include "engine/clock.h"
#include "engine/screen/game_screen.h"
#include "engine/routines/references.h"
#include "engine/routines/routines.h"
#include "engine/routines/upkeep.h"

namespace vxmr::engine {

void daily_quest() {
  for (int cycle = 1; cycle <= kQuestCycles; ++cycle) {
    const GameScreen screen;
    run_upkeep();
    screen.click(screen.find(refs::kQuestButton));
    screen.click(screen.find(refs::kDailyPopups), 5, 5);
    screen.click(screen.find(refs::kDailyMarker), 50, 20);
    pause_ms(500);
  }
}

}  // namespace vxmr::engine
