// Upgrades skills through the become-stronger panel: open it, follow the
// green recommended-upgrade hint, press the upgrade buttons from the top
// down, and close the panel when the hint is gone.
#include "engine/game_ops.h"
#include "engine/upkeep.h"

namespace vxmr::engine {
namespace {

constexpr std::string_view kBecomeStronger = "bianqiang.bmp";
constexpr std::string_view kSkillsHeading = "jineng.bmp";
constexpr std::string_view kUpgrade = "shengji.bmp";
constexpr std::string_view kClose = "guanbi.bmp";
constexpr std::string_view kPanelColour = "9b7d44-000000";
constexpr std::string_view kHintColour = "00ff00-031a00";

constexpr int kUpgradeClicksPerPass = 4;

}  // namespace

void upgrade_skills() {
  const bool plain = plain_image_set();
  const std::string_view hint_text = in_text_set("推荐升级", "推升xp", plain);
  const std::string close = in_image_set(kClose, plain);

  click_found(find_image_in(full_region(), in_image_set(kBecomeStronger, plain), ""));
  std::string hint = find_text_in(full_region(), hint_text, kHintColour);

  if (!found(hint)) {
    auto heading = found_point(find_image_in(full_region(), in_image_set(kSkillsHeading, plain), kPanelColour));
    if (!heading) return;
    const scan::Region band{heading->x, heading->y - 20, game_width, heading->y + 30};
    click_found(find_image_in(band, close, ""), 10, 5);
    return;
  }

  for (int pass = 0; pass < kMaxHintPasses && found(hint); ++pass) {
    click_found(hint, 10, 5);
    scan::Region below = full_region();
    for (int clicks = 0; clicks < kUpgradeClicksPerPass; ++clicks) {
      auto button = click_found(find_image_in(below, in_image_set(kUpgrade, plain), kPanelColour));
      if (!button) break;
      below = {0, button->y + 10, game_width, game_height};
    }
    hint = find_text_in(full_region(), hint_text, kHintColour);
    if (!found(hint)) click_found(find_image_in(full_region(), close, ""));
  }
}

}  // namespace vxmr::engine
