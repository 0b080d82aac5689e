// Restocks potions when the game shows its buy-potions prompt: confirm the
// shop, buy, then close up to three stacked windows, one per second, and go
// on closing while the screen still shows a close button after the third.
#include "engine/core/activity.h"
#include "engine/core/clock.h"
#include "engine/routines/give_ups.h"
#include "engine/core/outcomes.h"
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
  Activity buying("购买药品");
  // From the confirm on, the shop's windows are open until the closes below.
  const bool confirmed = screen.click(screen.find(refs::kConfirmOpen)).has_value();
  if (confirmed) record_open(UpkeepWindow::kPurchase, true);
  pause_ms(1000);
  const bool bought = screen.click(screen.find(refs::kBuy)).has_value();
  if (bought) buying.finished();
  screen.click(screen.find(refs::kClose));
  pause_ms(1000);
  screen.click(screen.find(refs::kClose));
  pause_ms(1000);
  const bool closed = !screen.click(screen.find(refs::kClose)) || close_further_windows();
  if (confirmed && bought && closed) report_outcome(Outcome::kPotionsBought);
  if (!closed) give_up(GiveUp::kCloseUnconfirmed, "a close button still shows after the purchase's windows were closed");
  return closed;
}

}  // namespace vxmr::engine
