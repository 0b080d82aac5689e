// Restocks potions when the game shows its buy-potions prompt: confirm the
// shop, buy, then close up to three stacked windows, one per second.
#include "app/globals.h"
#include "engine/clock.h"
#include "engine/game_ops.h"
#include "engine/upkeep.h"

namespace vxmr::engine {
namespace {

constexpr std::string_view kPrompt = "goumaiyaopin.bmp";
constexpr std::string_view kConfirmOpen = "querendakai.bmp";
constexpr std::string_view kBuy = "goumai.bmp";
constexpr std::string_view kClose = "guanbi.bmp";

}  // namespace

void buy_potions() {
  const bool plain = uses_plain_set(app::os_version_code);
  if (!found(find_image_in(full_region(), in_image_set(kPrompt, plain), ""))) return;
  click_found(find_image_in(full_region(), in_image_set(kConfirmOpen, plain), ""));
  pause_ms(1000);
  click_found(find_image_in(quest_tracker_region(), in_image_set(kBuy, plain), ""));
  const std::string close = in_image_set(kClose, plain);
  click_found(find_image_in(full_region(), close, ""));
  pause_ms(1000);
  click_found(find_image_in(full_region(), close, ""));
  pause_ms(1000);
  click_found(find_image_in(full_region(), close, ""));
}

}  // namespace vxmr::engine
