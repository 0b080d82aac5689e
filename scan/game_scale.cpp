/*
 * Maps between a game's own pixel grid and a window that shows it at some scale. game_size and
 * implied_game_scale find a game size that rounds to the window size. The GameScale constructor
 * then picks, per axis, the window pixel nearest each game pixel and records the largest distance
 * as the spread; at a large spread it also builds phase tables. bring_back uses those choices to
 * turn a window frame into game pixels, window_x and window_y send clicks the other way, and
 * blend_band and widen_by turn a spread into the colour ranges a pixel may show.
 */
#include "scan/game_scale.h"

#include <algorithm>
#include <cmath>

namespace vxmr::scan {
namespace {

int at_least_one(long v) { return v > 0 ? int(v) : 1; }

}  // namespace

bool shows_in(int game, double scale, int window) { return game > 0 && std::lround(game * scale) == window; }

bool explains(int window, double scale) {
  if (window <= 0 || scale <= 0) return false;
  // Every g that rounds to window lies within [(window-0.5)/scale, (window+0.5)/scale]. The 1e-9
  // slack keeps boundary sizes from being lost to floating error, and shows_in confirms each
  // candidate.
  const int from = std::max(1, int(std::ceil((window - 0.5) / scale - 1e-9)));
  const int to = int(std::floor((window + 0.5) / scale + 1e-9));
  for (int g = from; g <= to; ++g)
    if (shows_in(g, scale, window)) return true;
  return false;
}

// Among sizes that show as window, prefers a multiple of 10, then an even size, then the one
// nearest window/scale. At scale 0.5 and window 500, 999 and 1000 both show, and 1000 wins. If
// none shows, the rounded ideal, at least 1, is returned.
int game_size(int window, double scale) {
  const double ideal = window / scale;
  const int nearest = at_least_one(std::lround(ideal));
  const int from = std::max(1, int(std::ceil((window - 0.5) / scale - 1e-9)));
  const int to = int(std::floor((window + 0.5) / scale + 1e-9));
  auto roundness = [](int g) { return (g % 10 == 0 ? 2 : 0) + (g % 2 == 0 ? 1 : 0); };
  int best = nearest;
  for (int g = from; g <= to; ++g) {
    if (!shows_in(g, scale, window)) continue;
    if (!shows_in(best, scale, window) || roundness(g) > roundness(best) ||
        (roundness(g) == roundness(best) && std::abs(g - ideal) < std::abs(best - ideal)))
      best = g;
  }
  return best;
}

GameScale implied_game_scale(int window_width, int window_height, double scale, GameSize known) {
  if (scale <= 0) scale = 1;
  window_width = std::max(window_width, 1), window_height = std::max(window_height, 1);
  // A known size is kept whenever it still shows at this window size; otherwise that axis is
  // guessed by game_size.
  const int width = shows_in(known.width, scale, window_width) ? known.width : game_size(window_width, scale);
  const int height = shows_in(known.height, scale, window_height) ? known.height : game_size(window_height, scale);
  return GameScale(window_width, window_height, width, height, scale);
}

namespace {

// For each of `game` pixels, the one of `window` pixels whose centre lies
// closest to its centre, and the largest distance between the two in game
// pixels (the spread along this axis).
std::vector<int> closest_pixels(int game, int window, double* spread) {
  std::vector<int> taken(std::size_t(game), 0);
  *spread = 0;
  // At equal sizes each game pixel maps to itself and the spread stays 0.
  if (game == window) {
    for (int g = 0; g < game; ++g) taken[std::size_t(g)] = g;
    return taken;
  }
  const double ratio = double(game) / double(window);  // game pixels per window pixel
  auto centre_in_game = [&](int x) { return (x + 0.5) * ratio - 0.5; };
  for (int g = 0; g < game; ++g) {
    const double ideal = (g + 0.5) / ratio - 0.5;
    int best = std::clamp(int(std::floor(ideal)), 0, window - 1);
    // The nearer centre may be the floor or the pixel above it, and ties keep the lower one. With
    // game 4 and window 5 the chosen pixels are 0, 1, 3 and 4, and the spread is 0.5, reached at g
    // 2.
    if (best + 1 < window && std::abs(centre_in_game(best + 1) - g) < std::abs(centre_in_game(best) - g)) ++best;
    taken[std::size_t(g)] = best;
    *spread = std::max(*spread, std::abs(centre_in_game(best) - g));
  }
  return taken;
}

// The offsets and bins of one axis (see AxisPhases).
AxisPhases phases_of(const std::vector<int>& taken, int game, int window) {
  AxisPhases a;
  const double ratio = double(game) / double(window);
  a.offset.resize(std::size_t(game));
  a.bin.resize(std::size_t(game));
  a.step.resize(std::size_t(game));
  a.weight.resize(std::size_t(game));
  for (int g = 0; g < game; ++g) {
    // The offset is the chosen window pixel's centre minus g, in game pixels. step is its floor
    // and weight the rest in 256ths; for example, -0.3 gives step -1 and weight 179.
    const double offset = (taken[std::size_t(g)] + 0.5) * ratio - 0.5 - g;
    a.offset[std::size_t(g)] = float(offset);
    const double below = std::floor(offset);
    a.step[std::size_t(g)] = std::int8_t(below);
    a.weight[std::size_t(g)] = std::uint16_t(std::lround((offset - below) * 256));
    const double centre = (g + 0.5) / ratio - 0.5;  // in window pixels
    // The bin is the fraction of a window pixel at which game pixel g's centre falls, cut into
    // kPhaseBins equal bins.
    const int bin = int(std::floor((centre - std::floor(centre)) * kPhaseBins));
    a.bin[std::size_t(g)] = std::uint8_t(std::clamp(bin, 0, kPhaseBins - 1));
  }
  constexpr int kSpan = kMostPhasedExtent + 2;
  a.ranges.assign(std::size_t(kPhaseBins) * kSpan, {1e9f, -1e9f});
  // For each bin and each neighbour i from -1 to kMostPhasedExtent, this keeps the least and
  // greatest offset seen at g+i over all g in that bin, skipping positions past either edge.
  for (int g = 0; g < game; ++g) {
    AxisPhases::Range* row = &a.ranges[std::size_t(a.bin[std::size_t(g)]) * kSpan];
    for (int i = -1; i <= kMostPhasedExtent && g + i < game; ++i) {
      if (g + i < 0) continue;
      const float o = a.offset[std::size_t(g + i)];
      AxisPhases::Range& r = row[i + 1];
      r.lo = std::min(r.lo, o), r.hi = std::max(r.hi, o);
    }
  }
  // A bin no position falls in, or a pixel past the game's edge: any offset.
  const float most = float(ratio / 2 + 0.5);
  for (auto& r : a.ranges)
    if (r.lo > r.hi) r = {-most, most};
  return a;
}

int map_outside(int g, int game, int window) {
  // Outside the game this is a plain proportional map with no clamping, so g -1 with game 4 and
  // window 5 gives -1.
  return int(std::floor((g + 0.5) * double(window) / double(game)));
}

}  // namespace

GameScale::GameScale(int window_width, int window_height, double scale)
    : GameScale(window_width, window_height, game_size(std::max(window_width, 1), scale > 0 ? scale : 1),
                game_size(std::max(window_height, 1), scale > 0 ? scale : 1), scale) {}

// Sizes are raised to at least 1 and a non-positive scale becomes 1, so the pixel tables are never
// empty.
GameScale::GameScale(int window_width, int window_height, int game_width, int game_height, double scale)
    : scale_(scale > 0 ? scale : 1),
      window_width_(std::max(window_width, 1)),
      window_height_(std::max(window_height, 1)),
      game_width_(std::max(game_width, 1)),
      game_height_(std::max(game_height, 1)) {
  column_ = closest_pixels(game_width_, window_width_, &spread_.x);
  row_ = closest_pixels(game_height_, window_height_, &spread_.y);
  // Phase tables are built only from kPhasedSpread on, and they are held by shared pointer, so
  // copies of the Spread share one set.
  if (std::max(spread_.x, spread_.y) >= kPhasedSpread) {
    auto phases = std::make_shared<Phases>();
    phases->x = phases_of(column_, game_width_, window_width_);
    phases->y = phases_of(row_, game_height_, window_height_);
    spread_.phases = std::move(phases);
  }
}

AxisPhases::Range AxisPhases::range(int b, int i) const {
  constexpr int kSpan = kMostPhasedExtent + 2;
  // i is clamped to the stored span, so a neighbour farther out reads the nearest stored column.
  return ranges[std::size_t(b) * kSpan + std::size_t(std::clamp(i, -1, kMostPhasedExtent) + 1)];
}

int GameScale::percent() const { return int(std::lround(scale_ * 100)); }

bool GameScale::bring_back(const ImageView& window_frame, Image& out) const {
  if (window_frame.empty() || window_frame.width != window_width_ || window_frame.height != window_height_)
    return false;
  // out is reallocated only when its size differs, so repeated calls reuse its pixels. Each output
  // pixel is copied from the chosen window pixel, with no blending.
  if (out.width() != game_width_ || out.height() != game_height_) out = Image(game_width_, game_height_);
  for (int y = 0; y < game_height_; ++y) {
    const Argb* src = window_frame.row(row_[std::size_t(y)]);
    Argb* dst = out.row(y);
    for (int x = 0; x < game_width_; ++x) dst[x] = src[column_[std::size_t(x)]];
  }
  return true;
}

// The window pixel a click on game pixel g goes to. Shown larger, the one
// that shows it. Shown smaller, some game pixels fall between two window
// pixels' centres and no pointer position reaches them: the first window
// pixel whose centre lies in g or past it, so that a click on an element's
// top-left corner, where found points are, lands inside it.
int click_pixel(int g, int game, int window, const std::vector<int>& taken) {
  if (g < 0 || g >= game) return map_outside(g, game, window);
  if (window >= game) return taken[std::size_t(g)];
  // The centre of window pixel w lies in game pixel floor((w + 0.5) * game /
  // window): the least w for which that is at least g.
  const std::int64_t num = 2 * std::int64_t(window) * g - game;
  // This is num divided by 2*game, rounded up, in integer arithmetic. With game 5 and window 4, g
  // 2 gives num 11 and w 2; that pixel's centre lies in game pixel 3, since game pixel 2 is never
  // reached.
  const int w = num <= 0 ? 0 : int((num + 2 * std::int64_t(game) - 1) / (2 * std::int64_t(game)));
  // Coordinates near the far edge are kept on the last window pixel.
  return std::min(w, window - 1);
}

int GameScale::window_x(int x) const { return click_pixel(x, game_width_, window_width_, column_); }

int GameScale::window_y(int y) const { return click_pixel(y, game_height_, window_height_, row_); }

double Spread::blend(double most) const {
  // 1-(1-x)(1-y) is the share a pixel may take from its neighbours when both axes spread: 0.2 and
  // 0.3 give 0.44, before kRounding and the cap.
  return std::min(1 - (1 - x) * (1 - y) + kRounding, most);
}

// For each diagonal quadrant and each corner of the weight box (0 or the spread per axis), this
// forms the bilinear mix of the pixel and its across, down and diagonal neighbours. lo and hi keep
// the floor and ceiling extremes per channel, with index 0 the lowest byte, and border pixels are
// repeated past the edge.
void blend_band(const ImageView& im, int x, int y, const Spread& spread, int lo[3], int hi[3]) {
  for (int c = 0; c < 3; ++c) lo[c] = 255, hi[c] = 0;
  auto at = [&](int px, int py) { return im.at(std::clamp(px, 0, im.width - 1), std::clamp(py, 0, im.height - 1)); };
  const Argb p = at(x, y);
  for (int sx : {-1, 1})
    for (int sy : {-1, 1}) {
      const Argb across = at(x + sx, y), down = at(x, y + sy), diagonal = at(x + sx, y + sy);
      for (double wx : {0.0, spread.x})
        for (double wy : {0.0, spread.y})
          for (int c = 0; c < 3; ++c) {
            auto ch = [&](Argb v) { return double((v >> (8 * c)) & 0xff); };
            const double v = (1 - wx) * (1 - wy) * ch(p) + wx * (1 - wy) * ch(across) + (1 - wx) * wy * ch(down) +
                             wx * wy * ch(diagonal);
            lo[c] = std::min(lo[c], int(std::floor(v)));
            hi[c] = std::max(hi[c], int(std::ceil(v)));
          }
    }
}

ColourTarget widen_by(const ColourTarget& target, double w) {
  if (w <= 0) return target;
  Argb centre = 0, tolerance = 0;
  for (int shift : {16, 8, 0}) {
    const int c = int((target.colour >> shift) & 0xff), t = int((target.tolerance >> shift) & 0xff);
    const int lo = std::max(c - t, 0), hi = std::min(c + t, 255);
    // The range is stretched toward 0 and 255 by share w, and the alpha byte is dropped. Colour
    // 0x80 with tolerance 0x10 at w 0.5 spans 112 to 144, widens to 56 to 200, and gives centre
    // 128 and tolerance 72.
    const int wide_lo = int(std::floor(lo * (1 - w))), wide_hi = int(std::ceil(hi + w * (255 - hi)));
    centre |= Argb((wide_lo + wide_hi) / 2) << shift;
    tolerance |= Argb((wide_hi - wide_lo + 1) / 2) << shift;
  }
  return {centre, tolerance};
}

}  // namespace vxmr::scan
