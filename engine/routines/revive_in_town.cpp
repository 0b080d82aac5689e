// Brings the character back after a death: one click on the
// return-to-town-and-revive button when the game shows it.
#include "engine/game_ops.h"
#include "engine/upkeep.h"

namespace vxmr::engine {

void revive_in_town() {
  const bool plain = plain_image_set();
  click_found(find_image_in(full_region(), in_image_set("huichengfuhuo.bmp", plain), ""));
}

}  // namespace vxmr::engine
