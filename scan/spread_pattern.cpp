#include "scan/spread_pattern.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "scan/blended_ink.h"
#include "scan/samples.h"

namespace vxmr::scan {

namespace {

// A colour of one exact shade, or nearly: its own range holds none of its
// blends with what surrounds it.
bool narrow(const ColourTarget& colour) {
  constexpr Argb kMostNarrowTolerance = 0x10;
  for (int c = 0; c < 3; ++c)
    if (((colour.tolerance >> (8 * c)) & 0xff) > kMostNarrowTolerance) return false;
  return true;
}

// Row-major cells of a width x height box.
struct Cells {
  int w, h;
  std::size_t at(int x, int y) const { return std::size_t(y) * std::size_t(w) + std::size_t(x); }
  std::size_t size() const { return std::size_t(w) * std::size_t(h); }
};

std::vector<std::uint8_t> ink_of(const ImageView& image, const ColourTarget& colour) {
  const Cells box{image.width, image.height};
  std::vector<std::uint8_t> ink(box.size(), 0);
  for (int y = 0; y < box.h; ++y)
    for (int x = 0; x < box.w; ++x) ink[box.at(x, y)] = matches(colour, image.at(x, y));
  return ink;
}

// The caption's surroundings: the pixels up to two from its ink, its
// anti-aliased rim and the background past it. Their channels bound how far
// a blend can move an ink pixel's colour; the background two and more from
// the ink must stay out of the widened colour.
struct Surroundings {
  int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
  bool any = false;
  std::vector<Argb> clear;
};

Surroundings surroundings_of(const ImageView& image, const std::vector<std::uint8_t>& ink) {
  const Cells box{image.width, image.height};
  Surroundings out;
  for (int y = 0; y < box.h; ++y)
    for (int x = 0; x < box.w; ++x) {
      if (ink[box.at(x, y)]) continue;
      int nearest = 3;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < box.w && ny < box.h && ink[box.at(nx, ny)])
            nearest = std::min(nearest, std::max(std::abs(dx), std::abs(dy)));
        }
      const Argb p = image.at(x, y);
      if (nearest >= 2) out.clear.push_back(p);
      if (nearest > 2) continue;
      out.any = true;
      for (int c = 0; c < 3; ++c) {
        const int v = int((p >> (8 * c)) & 0xff);
        out.lo[c] = std::min(out.lo[c], v);
        out.hi[c] = std::max(out.hi[c], v);
      }
    }
  return out;
}

// The colour widened by `weight` of a blend towards the surroundings' channels.
ColourTarget widened(const ColourTarget& colour, const Surroundings& around, double weight) {
  Argb centre = 0, tolerance = 0;
  for (int c = 0; c < 3; ++c) {
    const int col = int((colour.colour >> (8 * c)) & 0xff), tol = int((colour.tolerance >> (8 * c)) & 0xff);
    const int from = std::max(col - tol, 0), to = std::min(col + tol, 255);
    const int wide_from = std::min(from, int(std::floor((1 - weight) * from + weight * around.lo[c])));
    const int wide_to = std::max(to, int(std::ceil((1 - weight) * to + weight * around.hi[c])));
    centre |= Argb((wide_from + wide_to) / 2) << (8 * c);
    tolerance |= Argb((wide_to - wide_from + 1) / 2) << (8 * c);
  }
  return ColourTarget{centre, tolerance};
}

// As wide as the spread's blend, but never so wide that the caption's own
// background two pixels out, which no blend reaches, would count as ink
// (beyond an odd pixel of a textured face): a broad colour (all that is
// dark) on a light face gets little room.
ColourTarget screen_colour_for(const ColourTarget& colour, const Surroundings& around, const Spread& spread) {
  constexpr double kMostWidening = 0.6;
  constexpr double kStep = 0.05;
  constexpr double kClearSlack = 0.02;  // a textured face's odd pixel
  if (!around.any) return colour;
  for (double weight = spread.blend(kMostWidening); weight > 0; weight -= kStep) {
    const ColourTarget t = widened(colour, around, weight);
    const auto inked = std::count_if(around.clear.begin(), around.clear.end(), [&](Argb p) { return matches(t, p); });
    if (double(inked) <= kClearSlack * double(around.clear.size())) return t;
  }
  return colour;
}

// What the screen shows of a pixel whose channels lie in the band, through
// the colour `seen`: ink where every blend of it matches, background where
// none can, and an edge, deciding nothing, where it depends on where the
// browser's samples fell. `rounding`: how far the screen's pixel may lie
// outside the band.
std::uint8_t cell_of(const ColourTarget& seen, const int lo_band[3], const int hi_band[3], int rounding = 0) {
  bool all = true, some = true;
  for (int c = 0; c < 3; ++c) {
    const int col = int((seen.colour >> (8 * c)) & 0xff), tol = int((seen.tolerance >> (8 * c)) & 0xff);
    const int lo = std::max(lo_band[c] - rounding, 0), hi = std::min(hi_band[c] + rounding, 255);
    all = all && lo >= col - tol && hi <= col + tol;
    some = some && hi >= col - tol && lo <= col + tol;
  }
  return all ? kInkCell : some ? kEdgeCell : 0;
}

// Each pixel's cell at every blend the spread allows.
std::vector<std::uint8_t> cells_at_spread(const ImageView& image, const Spread& spread, const ColourTarget& seen) {
  const Cells box{image.width, image.height};
  std::vector<std::uint8_t> cells(box.size(), 0);
  for (int y = 0; y < box.h; ++y)
    for (int x = 0; x < box.w; ++x) {
      int lo_band[3], hi_band[3];
      blend_band(image, x, y, spread, lo_band, hi_band);
      cells[box.at(x, y)] = cell_of(seen, lo_band, hi_band);
    }
  return cells;
}

// Each pixel's cell at the samples of one bin of positions.
std::vector<std::uint8_t> cells_at_bin(const ImageView& image, const Phases& phases, int bx, int by,
                                       const ColourTarget& seen) {
  const Cells box{image.width, image.height};
  std::vector<std::uint8_t> cells(box.size(), 0);
  for (int y = 0; y < box.h; ++y)
    for (int x = 0; x < box.w; ++x) {
      // A pixel on the reference's edge sampled towards its outside shows
      // what lies around the element on screen: it decides nothing.
      const AxisPhases::Range rx = phases.x.range(bx, x), ry = phases.y.range(by, y);
      if ((x == 0 && rx.lo < 0) || (x == box.w - 1 && rx.hi > 0) || (y == 0 && ry.lo < 0) ||
          (y == box.h - 1 && ry.hi > 0)) {
        cells[box.at(x, y)] = kEdgeCell;
        continue;
      }
      int lo_band[3], hi_band[3];
      sampled_band(image, x, y, phases, bx, by, lo_band, hi_band);
      cells[box.at(x, y)] = cell_of(seen, lo_band, hi_band, kSampleRounding);
    }
  return cells;
}

PhasedPatterns phased_patterns(const ImageView& image, const Phases& phases, const ColourTarget& seen) {
  PhasedPatterns out;
  out.width = image.width;
  out.height = image.height;
  out.by_bin.reserve(std::size_t(kPhaseBins) * kPhaseBins);
  for (int by = 0; by < kPhaseBins; ++by)
    for (int bx = 0; bx < kPhaseBins; ++bx) {
      const std::vector<std::uint8_t> cells = cells_at_bin(image, phases, bx, by, seen);
      BinaryPattern p = make_two_sided_pattern(image.width, image.height, cells.data());
      p.clear_background = true;
      out.by_bin.push_back(std::move(p));
    }
  index_bins(out);
  return out;
}

// The reference's background that a blend of the colour with a neighbour
// may reach (up to `blend`) decides nothing: its cells become edges.
void open_blended_background(std::vector<std::uint8_t>& cells, const ImageView& image,
                             const std::vector<std::uint8_t>& ink, const ColourTarget& colour, const Spread& spread,
                             double blend) {
  const Cells box{image.width, image.height};
  const ChannelRange range(colour);
  std::vector<std::uint8_t> holds(ink.size(), 0);
  for (int y = 0; y < box.h; ++y)
    for (int x = 0; x < box.w; ++x)
      holds[box.at(x, y)] = ink[box.at(x, y)] || blended_with_a_neighbour(image, x, y, range, blend);
  auto coverage = [&](int x, int y) {
    return x < 0 || y < 0 || x >= box.w || y >= box.h ? 0.0 : double(holds[box.at(x, y)]);
  };
  for (int y = 0; y < box.h; ++y)
    for (int x = 0; x < box.w; ++x)
      if (cells[box.at(x, y)] == 0 &&
          (holds[box.at(x, y)] || may_show_ink(most_blended_coverage(coverage, x, y, spread), blend)))
        cells[box.at(x, y)] = kEdgeCell;
}

}  // namespace

void index_bins(PhasedPatterns& patterns) {
  patterns.ink_cells.clear();
  patterns.clear_cells.clear();
  const auto first = std::find_if(patterns.by_bin.begin(), patterns.by_bin.end(),
                                  [](const BinaryPattern& p) { return !p.empty(); });
  if (first == patterns.by_bin.end()) return;
  patterns.margin = first->margin;
  const int w = patterns.width + 2 * patterns.margin, h = patterns.height + 2 * patterns.margin;
  std::vector<std::uint64_t> ink(std::size_t(w) * std::size_t(h), 0), clear(ink.size(), 0);
  for (std::size_t b = 0; b < patterns.by_bin.size(); ++b) {
    const BinaryPattern& p = patterns.by_bin[b];
    if (p.empty()) continue;
    if (p.margin != patterns.margin || p.width != patterns.width || p.height != patterns.height)
      return;  // no cell means the same in every bin
    const std::uint64_t bit = std::uint64_t(1) << b;
    for (const PixelOffset& o : p.ink) ink[std::size_t(o.y) * std::size_t(w) + std::size_t(o.x)] |= bit;
    for (const PixelOffset& o : p.halo) clear[std::size_t(o.y) * std::size_t(w) + std::size_t(o.x)] |= bit;
  }
  auto shared_first = [](const std::vector<std::uint64_t>& bins, std::vector<PhasedPatterns::BinCell>& out) {
    for (std::size_t i = 0; i < bins.size(); ++i)
      if (bins[i]) out.push_back({std::uint32_t(i), bins[i]});
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
      return std::popcount(a.bins) > std::popcount(b.bins);
    });
  };
  shared_first(ink, patterns.ink_cells);
  shared_first(clear, patterns.clear_cells);
}

bool keep_ink_certain(std::vector<std::uint8_t>& cells, const std::vector<std::uint8_t>& ink) {
  std::size_t certain = 0, own = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    certain += cells[i] == kInkCell;
    own += ink[i] != 0;
  }
  if (certain > 0 || own == 0) return false;
  for (std::size_t i = 0; i < cells.size(); ++i)
    if (ink[i]) cells[i] = kInkCell;
  return true;
}

// The reference's ink through its own colour; the colour the screen is seen
// through; each pixel's cell at the spread (and per bin at the phases);
// certain ink kept; and, for a thin caption of one shade, the background a
// blend may reach left open.
SpreadPattern make_spread_pattern(const ImageView& image, const ColourTarget& colour, const Spread& spread) {
  SpreadPattern out{{}, colour, 0, {}};
  if (image.empty()) return out;
  const std::vector<std::uint8_t> ink = ink_of(image, colour);
  out.screen_colour = screen_colour_for(colour, surroundings_of(image, ink), spread);
  std::vector<std::uint8_t> cells = cells_at_spread(image, spread, out.screen_colour);
  if (spread.phases && image.width <= kMostPhasedExtent && image.height <= kMostPhasedExtent)
    out.phased = phased_patterns(image, *spread.phases, out.screen_colour);
  if (keep_ink_certain(cells, ink) && narrow(colour)) {
    out.blend = spread.blend(kMostBlend);
    open_blended_background(cells, image, ink, colour, spread, out.blend);
  }
  out.pattern = make_two_sided_pattern(image.width, image.height, cells.data());
  out.pattern.clear_background = true;
  return out;
}

}  // namespace vxmr::scan
