#include "scan/glyph_spread.h"

#include <algorithm>
#include <vector>

#include "scan/text_capture.h"

namespace vxmr::scan {
namespace {

// The most coverage a cell's pixel may have: ink and an edge all of it,
// background a faint trace below the capture's edge threshold.
double most_coverage(const Glyph& g, int x, int y) {
  if (x < 0 || y < 0 || x >= g.width || y >= g.height) return 0;
  const std::size_t i = std::size_t(y) * std::size_t(g.width) + std::size_t(x);
  return g.ink[i] || g.edge_at(i) ? 1.0 : kEdgeCoverage;
}

// How far short of the widened colour's reach a blend must stay to be
// certainly clear of it: the colour's own tolerance lets a blend a little
// further in than the blend it allows, and a renderer's gamma bends blends.
constexpr double kClearMargin = 0.15;

}  // namespace

BinaryPattern spread_glyph(const Glyph& g, const Spread& spread, double blend, bool in_line) {
  if (g.version < 2 || spread.none() || g.width <= 0 || g.height <= 0) return in_line ? g.in_line : g.pattern;
  // The box and its ring, (width + 2) x (height + 2).
  const int w = g.width + 2, h = g.height + 2;
  const double clear_below = 1 - blend - kClearMargin;
  std::vector<std::uint8_t> cells(std::size_t(w) * std::size_t(h), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int gx = x - 1, gy = y - 1;
      const bool inside = gx >= 0 && gy >= 0 && gx < g.width && gy < g.height;
      const std::size_t i = inside ? std::size_t(gy) * std::size_t(g.width) + std::size_t(gx) : 0;
      std::uint8_t& cell = cells[std::size_t(y) * std::size_t(w) + std::size_t(x)];
      if (inside && g.ink[i]) {
        cell = kInkCell;
        continue;
      }
      if (inside && g.edge_at(i)) {
        cell = kEdgeCell;
        continue;
      }
      // Bilinear, so the most lies at a corner of the weights (as blend_band
      // finds a colour's extremes).
      double most = 0;
      const double own = most_coverage(g, gx, gy);
      for (int sx : {-1, 1})
        for (int sy : {-1, 1}) {
          const double across = most_coverage(g, gx + sx, gy), down = most_coverage(g, gx, gy + sy),
                       diagonal = most_coverage(g, gx + sx, gy + sy);
          for (double wx : {0.0, spread.x})
            for (double wy : {0.0, spread.y})
              most = std::max(most, (1 - wx) * (1 - wy) * own + wx * (1 - wy) * across + (1 - wx) * wy * down +
                                        wx * wy * diagonal);
        }
      cell = most + Spread::kRounding < clear_below ? 0 : kEdgeCell;
    }
  return make_ringed_pattern(g.width, g.height, cells.data(), !in_line);
}

}  // namespace vxmr::scan
