// Brings the character back after a death: one click on the
// return-to-town-and-revive button when the game shows it.
#include "engine/core/activity.h"
#include "engine/core/outcomes.h"
#include "engine/screen/game_screen.h"
#include "engine/routines/references.h"
#include "engine/routines/upkeep.h"

namespace vxmr::engine {

// While the character is dead the game shows the revive dialog and refuses
// every click but the one on its button. A refused click changes nothing,
// yet the routine would take it for done (a panel it thinks closed), so
// nothing else is clicked while the dialog shows; the next upkeep pass
// revives first.
bool refused_under_revive_dialog(const GameScreen& screen, const Found& target) {
  return !target.is(refs::kRevive) && screen.find(refs::kRevive).has_value();
}

void revive_in_town() {
  const GameScreen screen;
  if (screen.click(screen.find(refs::kRevive))) {
    report_outcome(Outcome::kRevived);
    activity_done("回城复活");
  }
}

}  // namespace vxmr::engine
