// The main quest line: the quest button, the main entry beside its marker,
// and the buttons the quest line raises (complete, use, equip, open,
// continue, mount obtained, boss).
#include "engine/core/clock.h"
#include "engine/routines/quest_progress.h"
#include "engine/screen/game_screen.h"
#include "engine/routines/references.h"
#include "engine/routines/routines.h"
#include "engine/routines/upkeep.h"

namespace vxmr::engine {

void main_quest() {
  QuestProgress progress;
  for (int cycle = 1; cycle <= kQuestCycles; ++cycle) {
    const GameScreen screen;
    run_upkeep();
    screen.click(screen.find(refs::kQuestButton));
    // The main entry is clicked a little lower below its marker than the
    // daily one (23 px against 20).
    const auto marker = screen.find(refs::kMainMarker);
    progress.marker_looked_for(marker.seen());
    screen.click(marker, 50, 23);
    const auto button = screen.find(refs::kQuestLineButtons);
    if (screen.click(button)) {
      progress.step_answered(refs::name_of(refs::kQuestLineButtonNames, button->index));
      pause_ms(1000);
    }
    pause_ms(500);
  }
}

}  // namespace vxmr::engine
