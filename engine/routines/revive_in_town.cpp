// Brings the character back after a death: one click on the
// return-to-town-and-revive button when the game shows it.
#include "engine/activity.h"
#include "engine/outcomes.h"
#include "engine/screen/game_screen.h"
#include "engine/routines/references.h"
#include "engine/upkeep.h"

namespace vxmr::engine {

void revive_in_town() {
  const GameScreen screen;
  if (screen.click(screen.find(refs::kRevive))) {
    report_outcome(Outcome::kRevived);
    activity_done("回城复活");
  }
}

}  // namespace vxmr::engine
