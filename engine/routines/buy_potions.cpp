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

// Clicks close buttons while one shows, at most `most` times: what the
// screen shows of them then. A click refused under the revive dialog ends it
// as if none showed (the next pass revives first, then closes what is left);
// a look that saw no frame of the game tells nothing, and the window stays
// open as far as the passes know.
Seen close_while_shown(const GameScreen& screen, int most) {
  for (int closes = 0; closes < most; ++closes) {
    const Look close = screen.find(refs::kClose);
    if (!close) return close.seen();
    if (!screen.click(close)) return Seen::kAbsent;
  }
  return screen.find(refs::kClose).seen();
}

}  // namespace

bool close_further_windows() {
  const GameScreen screen;
  return close_while_shown(screen, kMaxFurtherCloses) == Seen::kAbsent;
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
  // The third close, and any further window while a close button shows.
  const Seen close = close_while_shown(screen, 1 + kMaxFurtherCloses);
  const bool closed = close == Seen::kAbsent;
  if (confirmed && bought && closed) report_outcome(Outcome::kPotionsBought);
  if (close == Seen::kFound)
    give_up(GiveUp::kCloseUnconfirmed, "a close button still shows after the purchase's windows were closed");
  return closed;
}

}  // namespace vxmr::engine
