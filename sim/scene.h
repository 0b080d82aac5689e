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
// extra_width more columns to the right, for a ground that scrolls; flat: the
// ground's first tile colour only (no path, trees or noise).
scan::Image render_scene(const Layout& layout, Look look, std::uint64_t seed, int noise_percent, int extra_width = 0,
                         bool flat = false);

// A scrolling ground moves one pixel per kScrollStepMs, to and fro over
// kScrollSpan pixels.
constexpr int kScrollSpan = 160;
constexpr int kScrollStepMs = 100;
// How far the ground has scrolled at world time ms.
int scroll_offset(std::int64_t ms);

void collect_hud(Ui& ui, const Layout& layout, Look look, int potions, bool dead);

}  // namespace vxmr::sim
