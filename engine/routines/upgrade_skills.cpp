// Upgrades skills through the become-stronger panel: open it, follow the
// green recommended-upgrade hint, press the upgrade buttons from the top
// down, and close the panel when the hint is gone.
#include "engine/game_screen.h"
#include "engine/routines/references.h"
#include "engine/upkeep.h"

namespace vxmr::engine {
namespace {

constexpr int kUpgradeClicksPerPass = 4;

}  // namespace

void upgrade_skills() {
  const GameScreen screen;
  screen.click(screen.find(refs::kBecomeStronger));
  auto hint = screen.find(refs::kUpgradeHint);

  if (!hint) {
    // No hint: close the panel by the button in the band right of its heading.
    const auto heading = screen.find(refs::kSkillsHeading);
    if (!heading) return;
    const scan::Region band{heading->at.x, heading->at.y - 20, game_width, heading->at.y + 30};
    screen.click(screen.find(refs::kClose, band), 10, 5);
    return;
  }

  for (int pass = 0; pass < kMaxHintPasses && hint; ++pass) {
    screen.click(hint, 10, 5);
    scan::Region below = full_region();
    for (int clicks = 0; clicks < kUpgradeClicksPerPass; ++clicks) {
      const auto button = screen.click(screen.find(refs::kUpgrade, below));
      if (!button) break;
      below = {0, button->y + 10, game_width, game_height};
    }
    hint = screen.find(refs::kUpgradeHint);
    if (!hint) screen.click(screen.find(refs::kClose));
  }
}

}  // namespace vxmr::engine
