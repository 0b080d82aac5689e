#include "sim/zoom.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace vxmr::sim {
namespace {

// Division rounding toward minus infinity, so that points left of or above
// the window stay outside the game instead of folding onto its edge.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// One coordinate, pixel centre to pixel: the centre of pixel i of a line of
// `from` pixels lies at (i + 0.5) * to / from on a line of `to` pixels.
int map_centre(int i, int from, int to) {
  return int(floor_div((2 * std::int64_t(i) + 1) * to, 2 * std::int64_t(from)));
}

int scaled(int size, double scale) { return std::max(1, int(std::lround(size * scale))); }

// Bilinear taps along one axis: output pixel o samples the source at its
// centre, (o + 0.5) * from / to - 0.5, between source pixels i0 and i1 with
// weight w / 256 on i1. Beyond the edges the edge pixel repeats.
struct Taps {
  std::vector<int> i0, i1;
  std::vector<std::uint32_t> w;
};

Taps bilinear_taps(int from, int to) {
  Taps t;
  t.i0.resize(std::size_t(to));
  t.i1.resize(std::size_t(to));
  t.w.resize(std::size_t(to));
  const std::int64_t den = 2 * std::int64_t(to);
  for (int o = 0; o < to; ++o) {
    const std::int64_t num = (2 * std::int64_t(o) + 1) * from - to;  // the sampling point, times den
    std::int64_t i = floor_div(num, den);
    std::int64_t w = ((num - i * den) * 256 + den / 2) / den;
    if (w == 256) {
      ++i;
      w = 0;
    }
    t.i0[std::size_t(o)] = int(std::clamp<std::int64_t>(i, 0, from - 1));
    t.i1[std::size_t(o)] = int(std::clamp<std::int64_t>(i + 1, 0, from - 1));
    t.w[std::size_t(o)] = std::uint32_t(w);
  }
  return t;
}

// a and b blended, w / 256 of b, rounded; red and blue side by side in one
// multiplication (each lane stays below 2^16), the screen opaque.
scan::Argb blend(scan::Argb a, scan::Argb b, std::uint32_t w) {
  const std::uint32_t v = 256 - w;
  const std::uint32_t rb = (((a & 0xff00ffu) * v + (b & 0xff00ffu) * w + 0x800080u) >> 8) & 0xff00ffu;
  const std::uint32_t g = ((((a >> 8) & 0xffu) * v + ((b >> 8) & 0xffu) * w + 0x80u) >> 8) & 0xffu;
  return 0xff000000u | rb | (g << 8);
}

}  // namespace

std::string_view zoom_filter_name(ZoomFilter filter) { return filter == ZoomFilter::Sharp ? "sharp" : "smooth"; }

ZoomedView::ZoomedView(int game_width, int game_height, double scale, ZoomFilter filter)
    : game_width_(game_width),
      game_height_(game_height),
      width_(scaled(game_width, scale)),
      height_(scaled(game_height, scale)),
      filter_(filter) {}

Point ZoomedView::to_game(int x, int y) const {
  if (unscaled()) return {x, y};
  return {map_centre(x, width_, game_width_), map_centre(y, height_, game_height_)};
}

Point ZoomedView::to_window(int x, int y) const {
  if (unscaled()) return {x, y};
  return {map_centre(x, game_width_, width_), map_centre(y, game_height_, height_)};
}

const scan::Image& ZoomedView::show(const scan::Image& frame) {
  if (unscaled()) return frame;
  if (shown_.empty() || !(frame == last_frame_)) {
    resample(frame);
    last_frame_ = frame;
  }
  return shown_;
}

void ZoomedView::resample(const scan::Image& frame) {
  if (shown_.width() != width_ || shown_.height() != height_) shown_ = scan::Image(width_, height_);
  if (frame.width() != game_width_ || frame.height() != game_height_) {
    shown_.fill(scan::argb(0, 0, 0));  // not the game's frame: nothing sensible to show
    return;
  }
  if (filter_ == ZoomFilter::Sharp) {
    // The same mapping as a click's, so that the pixel clicked is the pixel seen.
    std::vector<int> column(static_cast<std::size_t>(width_));
    for (int x = 0; x < width_; ++x) column[std::size_t(x)] = map_centre(x, width_, game_width_);
    for (int y = 0; y < height_; ++y) {
      const scan::Argb* src = frame.row(map_centre(y, height_, game_height_));
      scan::Argb* dst = shown_.row(y);
      for (int x = 0; x < width_; ++x) dst[x] = src[column[std::size_t(x)]];
    }
    return;
  }
  // Bilinear both ways, as a browser's compositor draws a canvas at any
  // zoom: the four pixels around each sampling point, colour values blended
  // as stored (no gamma), the game's edges repeated outwards rather than
  // faded to black. In 8-bit fixed point: a browser does this on the
  // graphics card, and the game must not spend its frame time on it (a
  // general-purpose float resampler took 40 ms for a 125 % frame, 90 ms at
  // 200 %, ten times a second while the ground scrolls).
  const Taps across = bilinear_taps(game_width_, width_);
  const Taps down = bilinear_taps(game_height_, height_);
  // Each source row blended across once, kept while the rows below use it.
  std::vector<scan::Argb> upper(static_cast<std::size_t>(width_)), lower(static_cast<std::size_t>(width_));
  int upper_row = -1, lower_row = -1;
  auto across_row = [&](int y, std::vector<scan::Argb>& out) {
    const scan::Argb* src = frame.row(y);
    for (int x = 0; x < width_; ++x) {
      const std::size_t i = std::size_t(x);
      out[i] = blend(src[across.i0[i]], src[across.i1[i]], across.w[i]);
    }
  };
  for (int y = 0; y < height_; ++y) {
    const int y0 = down.i0[std::size_t(y)], y1 = down.i1[std::size_t(y)];
    if (y0 != upper_row) {
      if (y0 == lower_row) {
        std::swap(upper, lower);
        std::swap(upper_row, lower_row);
      } else {
        across_row(y0, upper);
        upper_row = y0;
      }
    }
    if (y1 != lower_row) {
      across_row(y1, lower);
      lower_row = y1;
    }
    const std::uint32_t w = down.w[std::size_t(y)];
    scan::Argb* dst = shown_.row(y);
    for (int x = 0; x < width_; ++x) dst[x] = blend(upper[std::size_t(x)], lower[std::size_t(x)], w);
  }
}

}  // namespace vxmr::sim
