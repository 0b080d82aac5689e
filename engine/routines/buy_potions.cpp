// Restocks potions when the game shows its buy-potions prompt: confirm the
// shop, buy, then close up to three stacked windows, one per second, and go
// on closing while the screen still shows a close button after the third.
#include "engine/activity.h"
#include "engine/clock.h"
#include "engine/screen/game_screen.h"
#include "engine/routines/references.h"
#include "engine/routines/upkeep.h"

namespace vxmr::engine {
namespace {

// Three close steps close the shop, the bag and the receipt only when each
// one meets a window of the purchase. Another window open when the prompt
// came (the skill panel, left open when its hint outlasted the skill check's
// passes) takes one of them, and the receipt would stay open for good. So a
// close button still on screen after the third step is closed too, within
// this bound.
constexpr int kMaxFurtherCloses = 3;

}  // namespace

bool close_further_windows() {
  const GameScreen screen;
  bool closed = true;
  for (int further = 0; closed && further < kMaxFurtherCloses; ++further) {
    closed = screen.click(screen.find(refs::kClose)).has_value();
  }
  return !closed || !screen.find(refs::kClose);
}

bool buy_potions() {
  const GameScreen screen;
  if (!screen.find(refs::kPotionPrompt)) return true;
  const Activity buying("购买药品");
  screen.click(screen.find(refs::kConfirmOpen));
  pause_ms(1000);
  screen.click(screen.find(refs::kBuy));
  screen.click(screen.find(refs::kClose));
  pause_ms(1000);
  screen.click(screen.find(refs::kClose));
  pause_ms(1000);
  if (!screen.click(screen.find(refs::kClose))) return true;
  return close_further_windows();
}

}  // namespace vxmr::engine
