// The ground under the interface and the fixed parts of the interface
// (status portrait, activity bar, bottom bar).
#pragma once

#include <cstdint>

#include "scan/image.h"
#include "sim/layout.h"
#include "sim/look.h"
#include "sim/ui.h"

namespace vxmr::sim {

// Tiles, a path and trees in the look's colours; then noise_percent percent
// of the pixels get random colours. The same arguments give the same pixels.
scan::Image render_scene(const Layout& layout, Look look, std::uint64_t seed, int noise_percent);

void collect_hud(Ui& ui, const Layout& layout, Look look, int potions, bool dead);

}  // namespace vxmr::sim
