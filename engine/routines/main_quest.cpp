// The main quest line: the quest button, the main entry beside its marker,
// and the buttons the quest line raises (complete, use, equip, open,
// continue, mount obtained, boss).
#include "engine/clock.h"
#include "engine/screen/game_screen.h"
#include "engine/routines/references.h"
#include "engine/routines/routines.h"
#include "engine/routines/upkeep.h"

namespace vxmr::engine {

void main_quest() {
  for (int cycle = 1; cycle <= kQuestCycles; ++cycle) {
    const GameScreen screen;
    run_upkeep();
    screen.click(screen.find(refs::kQuestButton));
    // The main entry is clicked a little lower below its marker than the
    // daily one (23 px against 20).
    screen.click(screen.find(refs::kMainMarker), 50, 23);
    if (screen.click(screen.find(refs::kQuestLineButtons))) pause_ms(1000);
    pause_ms(500);
  }
}

}  // namespace vxmr::engine
