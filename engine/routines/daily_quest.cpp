// Daily quests: the quest button whenever it shows, the pop-ups quests raise
// (use, equip, claim now, confirm change), and the daily entry beside its
// marker in the quest tracker.
#include "engine/core/clock.h"
#include "engine/routines/quest_progress.h"
#include "engine/screen/game_screen.h"
#include "engine/routines/references.h"
#include "engine/routines/routines.h"
#include "engine/routines/upkeep.h"

namespace vxmr::engine {

void daily_quest() {
  QuestProgress progress;
  for (int cycle = 1; cycle <= kQuestCycles; ++cycle) {
    const GameScreen screen;
    run_upkeep();
    screen.click(screen.find(refs::kQuestButton));
    const auto popup = screen.find(refs::kDailyPopups);
    if (screen.click(popup, 5, 5)) progress.step_answered(refs::name_of(refs::kQuestPopupNames, popup->index));
    const auto marker = screen.find(refs::kDailyMarker);
    progress.marker_looked_for(marker.seen());
    screen.click(marker, 50, 20);
    pause_ms(500);
  }
}

}  // namespace vxmr::engine
