// A reference as the browser sampled it: the colours a pixel shows when the
// game was sampled at the offsets of a frame's phases (docs/zoom.md).
#pragma once

#include <cstddef>
#include <cstdint>

#include "scan/colour_text.h"
#include "scan/game_scale.h"
#include "scan/image.h"
#include "scan/search_types.h"

namespace vxmr::scan {

// The browser blends in 8-bit steps and the capture may round again.
inline constexpr int kSampleRounding = 2;
inline constexpr Argb kSampledTolerance = Argb(kPixelTolerance + kSampleRounding) * 0x010101u;

// `image` at (x, y) blended bilinearly from the four pixels around, its
// edge pixels repeating outwards.
Argb sample_at(const ImageView& image, float x, float y);

// The pixels at `p`, right of it, below it and below right blended as the
// browser blends them: `wx` / 256 of the right ones, `wy` / 256 of the
// lower ones, in 8-bit steps.
inline Argb blend_four(const Argb* p, std::ptrdiff_t stride, std::uint32_t wx, std::uint32_t wy) {
  auto lerp = [](Argb a, Argb b, std::uint32_t w) {
    const std::uint32_t v = 256 - w;
    const std::uint32_t rb = (((a & 0xff00ffu) * v + (b & 0xff00ffu) * w + 0x800080u) >> 8) & 0xff00ffu;
    const std::uint32_t g = ((((a >> 8) & 0xffu) * v + ((b >> 8) & 0xffu) * w + 0x80u) >> 8) & 0xffu;
    return rb | (g << 8);
  };
  return lerp(lerp(p[0], p[1], wx), lerp(p[stride], p[stride + 1], wx), wy);
}

// The offsets worth trying along an axis (into `out`, returning how many):
// the range's ends and, where it crosses zero, the pixel's own centre
// (bilinear blends are extreme there).
inline int offsets_in(const AxisPhases::Range& r, float out[3]) {
  int n = 0;
  out[n++] = r.lo;
  if (r.hi != r.lo) out[n++] = r.hi;
  if (r.lo < 0 && r.hi > 0) out[n++] = 0;
  return n;
}

// The lowest and highest of each channel (blue, green, red) that pixel
// (x, y) of `image` shows at the offsets of bin (bin_x, bin_y).
void sampled_band(const ImageView& image, int x, int y, const Phases& phases, int bin_x, int bin_y, int lo[3],
                  int hi[3]);

// Whether a frame of this size is the one whose phases these are.
bool phases_fit(const Phases& phases, int width, int height);

}  // namespace vxmr::scan
