// What a frame brought back from another scale (docs/zoom.md) shows of a
// colour: a pixel is the colour's ink where it lies in the colour's range,
// or where it is that colour blended with one of its own neighbours, up to
// a most. And how far such a blend reaches into a pattern's cells.
#pragma once

#include <algorithm>

#include "scan/colour_text.h"
#include "scan/game_scale.h"
#include "scan/image.h"

namespace vxmr::scan {

// The colour's channels, blue green red, as a closed range each.
struct ChannelRange {
  int lo[3], hi[3];
  explicit ChannelRange(const ColourTarget& colour);
};

// Whether `p` is (1 - w) * I + w * `n` for some I within `r` and some w in
// [0, most], channel by channel, within the browser's rounding.
bool blend_with(Argb p, Argb n, const ChannelRange& r, double most);

// Whether pixel (x, y) of `image`, outside the colour itself, is the colour
// blended with one of its neighbours up to `reach` away (1: the eight
// around it).
bool blended_with_a_neighbour(const ImageView& image, int x, int y, const ChannelRange& r, double most, int reach = 1);

// How far short of the widened colour's reach a blend must stay to be
// certainly clear of it: the colour's own tolerance lets a blend a little
// further in than the blend it allows, and a renderer's gamma bends blends.
inline constexpr double kClearMargin = 0.1;

// The most of the colour a cell's pixel can show at `spread`, given the most
// each cell holds (`coverage(x, y)`, 0 to 1, outside the box too): the blend
// is bilinear, so the most lies at a corner of the weights (as blend_band
// finds a colour's extremes).
template <class Coverage>
double most_blended_coverage(const Coverage& coverage, int x, int y, const Spread& spread) {
  double most = 0;
  const double own = coverage(x, y);
  for (int sx : {-1, 1})
    for (int sy : {-1, 1}) {
      const double across = coverage(x + sx, y), down = coverage(x, y + sy), diagonal = coverage(x + sx, y + sy);
      for (double wx : {0.0, spread.x})
        for (double wy : {0.0, spread.y})
          most = std::max(most, (1 - wx) * (1 - wy) * own + wx * (1 - wy) * across + (1 - wx) * wy * down +
                                    wx * wy * diagonal);
    }
  return most;
}

// Whether a cell whose most is `coverage` may show as ink on a screen that
// takes up to `blend` of another colour as ink.
inline bool may_show_ink(double coverage, double blend) {
  return coverage + Spread::kRounding >= 1 - blend - kClearMargin;
}

}  // namespace vxmr::scan
