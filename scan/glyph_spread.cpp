#include "scan/glyph_spread.h"

#include <algorithm>
#include <vector>

#include "scan/blended_ink.h"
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

}  // namespace

BinaryPattern spread_glyph(const Glyph& g, const Spread& spread, double blend, bool in_line) {
  if (g.version < 2 || spread.none() || g.width <= 0 || g.height <= 0) return in_line ? g.in_line : g.pattern;
  // The box and its ring, (width + 2) x (height + 2).
  const int w = g.width + 2, h = g.height + 2;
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
      const double most = most_blended_coverage([&](int cx, int cy) { return most_coverage(g, cx, cy); }, gx, gy, spread);
      cell = may_show_ink(most, blend) ? kEdgeCell : 0;
    }
  return make_ringed_pattern(g.width, g.height, cells.data(), !in_line);
}

}  // namespace vxmr::scan
