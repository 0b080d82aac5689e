// Brings the character back after a death: one click on the
// return-to-town-and-revive button when the game shows it.
#include "engine/game_screen.h"
#include "engine/routines/references.h"
#include "engine/upkeep.h"

namespace vxmr::engine {

void revive_in_town() {
  const GameScreen screen;
  screen.click(screen.find(refs::kRevive));
}

}  // namespace vxmr::engine
