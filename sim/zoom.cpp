#include "sim/zoom.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// The smooth resampler is the header-only stb_image_resize of Debian's
// libstb-dev, its implementation compiled here and nowhere else (static, so
// that another part of a program may compile its own copy).
//
// NB: its asserts stay off. Its check that a shrinking tent's weights add up
// to within a tenth of one fails at many ratios (1000 to 670 pixels, two
// thirds), although it goes on to normalise them; the other asserts check
// arguments that resample() fixes itself.
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#define STBIR_ASSERT(condition) ((void)0)
#include <stb_image_resize.h>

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
  // A tent filter: bilinear when enlarging, as a browser draws a canvas;
  // when shrinking it spreads over the pixels each one covers. Colour values
  // are blended as they are stored, without gamma, as browsers do, and the
  // game's edges repeat outwards rather than fade to black.
  stbir_resize(frame.bytes(), game_width_, game_height_, int(frame.stride()), shown_.bytes(), width_, height_,
               int(shown_.stride()), STBIR_TYPE_UINT8, 4, STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP,
               STBIR_EDGE_CLAMP, STBIR_FILTER_TRIANGLE, STBIR_FILTER_TRIANGLE, STBIR_COLORSPACE_LINEAR, nullptr);
  // The screen is opaque, whatever rounding made of the fourth channel.
  for (int y = 0; y < height_; ++y) {
    scan::Argb* row = shown_.row(y);
    for (int x = 0; x < width_; ++x) row[x] |= 0xff000000u;
  }
}

}  // namespace vxmr::sim
