// The upkeep's turn on the game.
//
// An upkeep pass opens windows and closes them again (the shop, the bag and
// the receipt; the skill panel). Two things must never happen in between:
// another routine's clicks (one's close step would close the window the other
// is about to use), and a pause of the routine doing it (the task loop pauses
// every routine but the one it activates; a routine paused with the skill
// panel open leaves it covering the game for the whole visit of the other).
// So an upkeep pass takes the turn for its whole length:
// - one upkeep acts at a time: a routine that reaches its upkeep while
//   another's is under way waits for it;
// - while an upkeep acts, the clicks of every other routine wait for it;
// - a pause of the routine that holds the turn lands at its first
//   checkpoint after the pass.
// Stop stays prompt throughout: every wait here passes the waiting worker's
// checkpoint, and the holder's own checkpoints still end it on stop.
#pragma once

namespace vxmr::engine {

class UpkeepTurn {
 public:
  UpkeepTurn();  // waits for the turn
  ~UpkeepTurn();
  UpkeepTurn(const UpkeepTurn&) = delete;
  UpkeepTurn& operator=(const UpkeepTurn&) = delete;
};

// Before a routine acts on the game: waits while another thread's upkeep
// holds the turn (nothing to wait for on the holder's own thread); whether
// it waited, and so whether the screen may have changed meanwhile.
bool wait_for_upkeep_of_others();

}  // namespace vxmr::engine
