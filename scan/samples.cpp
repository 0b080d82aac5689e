/*
 * Bilinear sampling of an image at fractional points, used by sampled_band to find the range of
 * colours a pixel shows over its bin's offsets; phases_fit checks that phases match a frame's
 * size.
 */
#include "scan/samples.h"

#include <algorithm>
#include <cmath>

namespace vxmr::scan {

Argb sample_at(const ImageView& im, float x, float y) {
  // Weights come from the fractional part: x = 2.25 gives x0 = 2, x1 = 3, wx = 0.25, so three
  // quarters of column 2 and one quarter of column 3.
  const float fx = std::floor(x), fy = std::floor(y);
  const float wx = x - fx, wy = y - fy;
  const int x0 = std::clamp(int(fx), 0, im.width - 1), x1 = std::clamp(int(fx) + 1, 0, im.width - 1);
  const int y0 = std::clamp(int(fy), 0, im.height - 1), y1 = std::clamp(int(fy) + 1, 0, im.height - 1);
  const Argb a = im.at(x0, y0), b = im.at(x1, y0), c = im.at(x0, y1), d = im.at(x1, y1);
  // Alpha is always opaque; only the three colour channels are blended.
  Argb out = 0xff000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    auto ch = [&](Argb v) { return float((v >> shift) & 0xff); };
    const float v = (1 - wy) * ((1 - wx) * ch(a) + wx * ch(b)) + wy * ((1 - wx) * ch(c) + wx * ch(d));
    out |= Argb(std::clamp(int(std::lround(v)), 0, 255)) << shift;
  }
  return out;
}

void sampled_band(const ImageView& image, int x, int y, const Phases& phases, int bin_x, int bin_y, int lo[3],
                  int hi[3]) {
  for (int c = 0; c < 3; ++c) lo[c] = 255, hi[c] = 0;
  float across[3], down[3];
  // offsets_in yields one to three offsets per axis, so at most nine samples set the band.
  const int na = offsets_in(phases.x.range(bin_x, x), across), nd = offsets_in(phases.y.range(bin_y, y), down);
  for (int a = 0; a < na; ++a)
    for (int d = 0; d < nd; ++d) {
      const Argb v = sample_at(image, float(x) + across[a], float(y) + down[d]);
      for (int c = 0; c < 3; ++c) {
        const int ch = int((v >> (8 * c)) & 0xff);
        lo[c] = std::min(lo[c], ch), hi[c] = std::max(hi[c], ch);
      }
    }
}

bool phases_fit(const Phases& phases, int width, int height) {
  return int(phases.x.offset.size()) == width && int(phases.y.offset.size()) == height;
}

}  // namespace vxmr::scan
