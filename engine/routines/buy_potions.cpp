// Restocks potions when the game shows its buy-potions prompt: confirm the
// shop, buy, then close up to three stacked windows, one per second, and go
// on closing while the screen still shows a close button after the third.
#include "engine/clock.h"
#include "engine/game_ops.h"
#include "engine/upkeep.h"

namespace vxmr::engine {
namespace {

constexpr std::string_view kPrompt = "goumaiyaopin.bmp";
constexpr std::string_view kConfirmOpen = "querendakai.bmp";
constexpr std::string_view kBuy = "goumai.bmp";
constexpr std::string_view kClose = "guanbi.bmp";

// Three close steps close the shop, the bag and the receipt only when each
// one meets a window of the purchase. Another window open when the prompt
// came (the skill panel, left open when its hint outlasted the skill check's
// passes) takes one of them, and the receipt would stay open for good. So a
// close button still on screen after the third step is closed too, within
// this bound.
constexpr int kMaxFurtherCloses = 3;

}  // namespace

void buy_potions() {
  const bool plain = plain_image_set();
  if (!found(find_image_in(full_region(), in_image_set(kPrompt, plain), ""))) return;
  click_found(find_image_in(full_region(), in_image_set(kConfirmOpen, plain), ""));
  pause_ms(1000);
  click_found(find_image_in(quest_tracker_region(), in_image_set(kBuy, plain), ""));
  const std::string close = in_image_set(kClose, plain);
  click_found(find_image_in(full_region(), close, ""));
  pause_ms(1000);
  click_found(find_image_in(full_region(), close, ""));
  pause_ms(1000);
  bool closed = click_found(find_image_in(full_region(), close, "")).has_value();
  for (int further = 0; closed && further < kMaxFurtherCloses; ++further) {
    closed = click_found(find_image_in(full_region(), close, "")).has_value();
  }
}

}  // namespace vxmr::engine
