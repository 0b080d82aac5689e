#include "scan/phases.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "scan/blended_ink.h"
#include "scan/sampled_glyph.h"
#include "scan/text_capture.h"

namespace vxmr::scan {
namespace {

// The least and the most coverage a glyph's cell can hold: ink nearly all,
// an edge anything from the capture's edge threshold up, background a
// faint trace at most; outside the box nothing.
struct CoverageBounds {
  double least, most;
};
constexpr double kLeastInkCoverage = 0.9;

CoverageBounds bounds_at(const Glyph& g, int x, int y) {
  if (x < 0 || y < 0 || x >= g.width || y >= g.height) return {0, 0};
  const std::size_t i = std::size_t(y) * std::size_t(g.width) + std::size_t(x);
  if (g.ink[i]) return {kLeastInkCoverage, 1};
  if (g.edge_at(i)) return {kEdgeCoverage, 1};
  return {0, kEdgeCoverage};
}

}  // namespace

PhasedPatterns phased_glyph(const Glyph& g, const Phases& phases, double blend, bool in_line) {
  PhasedPatterns out;
  if (g.version < 2 || g.width <= 0 || g.height <= 0 || g.width > kMostPhasedExtent || g.height > kMostPhasedExtent)
    return out;
  out.width = g.width;
  out.height = g.height;
  const double certain = 1 - blend + kClearMargin;  // the least coverage the screen is sure to show as ink
  // The box and its ring, (width + 2) x (height + 2), for each bin.
  const int w = g.width + 2, h = g.height + 2;
  std::vector<std::uint8_t> cells(std::size_t(w) * std::size_t(h));
  out.by_bin.reserve(std::size_t(kPhaseBins) * kPhaseBins);
  for (int by = 0; by < kPhaseBins; ++by)
    for (int bx = 0; bx < kPhaseBins; ++bx) {
      for (int y = 0; y < h; ++y) {
        float down[3];
        const int nd = offsets_in(phases.y.range(by, y - 1), down);
        for (int x = 0; x < w; ++x) {
          float across[3];
          const int na = offsets_in(phases.x.range(bx, x - 1), across);
          double least = 1, most = 0;
          for (int a = 0; a < na; ++a)
            for (int d = 0; d < nd; ++d) {
              // Bilinear from the four cells around the sample.
              const float sx = float(x - 1) + across[a], sy = float(y - 1) + down[d];
              const int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
              const double wx = sx - x0, wy = sy - y0;
              const CoverageBounds c00 = bounds_at(g, x0, y0), c10 = bounds_at(g, x0 + 1, y0),
                                   c01 = bounds_at(g, x0, y0 + 1), c11 = bounds_at(g, x0 + 1, y0 + 1);
              auto mix = [&](double v00, double v10, double v01, double v11) {
                return (1 - wy) * ((1 - wx) * v00 + wx * v10) + wy * ((1 - wx) * v01 + wx * v11);
              };
              least = std::min(least, mix(c00.least, c10.least, c01.least, c11.least));
              most = std::max(most, mix(c00.most, c10.most, c01.most, c11.most));
            }
          // Where this bin's samples lie no further off than the blind
          // search allows for, the glyph's own ink stays ink, as it does there.
          const AxisPhases::Range rx = phases.x.range(bx, x - 1), ry = phases.y.range(by, y - 1);
          const bool own_ink = x >= 1 && y >= 1 && x <= g.width && y <= g.height &&
                               g.ink[std::size_t(y - 1) * std::size_t(g.width) + std::size_t(x - 1)];
          const bool near = std::max(-rx.lo, rx.hi) <= kMostBlindSpread && std::max(-ry.lo, ry.hi) <= kMostBlindSpread;
          cells[std::size_t(y) * std::size_t(w) + std::size_t(x)] = least >= certain || (own_ink && near) ? kInkCell
                                                                    : may_show_ink(most, blend)           ? kEdgeCell
                                                                                                          : 0;
        }
      }
      out.by_bin.push_back(make_ringed_pattern(g.width, g.height, cells.data(), !in_line));
    }
  index_bins(out);
  return out;
}

PhasedSearch::PhasedSearch(const PhasedPatterns& patterns, const Phases& phases, const BinaryScreen& screen,
                           double similarity, std::optional<Sampled> sampled)
    : patterns_(patterns), phases_(phases), area_(screen.area), similarity_(similarity), sampled_(std::move(sampled)) {
  if (patterns_.by_bin.empty() || !area_.fits(patterns_.width, patterns_.height)) return;
  grid_ = {area_.width - patterns_.width + 1, area_.height - patterns_.height + 1, screen.ink().stride()};
  by_bin_.reserve(patterns_.by_bin.size());
  for (const BinaryPattern& p : patterns_.by_bin) {
    if (p.empty()) by_bin_.emplace_back();
    else by_bin_.emplace_back(std::in_place, p, screen, similarity);
  }
  build_filter(screen);
}

// Every position is judged by its own bin's pattern, and the shared scan
// filters with one set of steps for all: cells that most bins' patterns take
// as ink (on a mostly inked screen: ask to be clear). A bin's pattern fails
// a position that misses more of its own ink than its bound allows, and of
// the steps at most the ones its pattern does not take as ink can miss
// without counting there; so the filter's budget is the most, over the bins,
// of the bound plus those. Cells are taken from the most widely shared down,
// as long as the steps gain on the budget.
void PhasedSearch::build_filter(const BinaryScreen& screen) {
  const bool rim_first = screen.mostly_ink();
  const std::vector<PhasedPatterns::BinCell>& cells = rim_first ? patterns_.clear_cells : patterns_.ink_cells;
  if (similarity_ <= 0 || cells.empty()) return;
  std::vector<double> limits;
  std::vector<std::uint64_t> bits;
  for (std::size_t b = 0; b < by_bin_.size(); ++b) {
    if (!by_bin_[b]) continue;
    limits.push_back(rim_first ? by_bin_[b]->stray_limit() : by_bin_[b]->missed_limit());
    bits.push_back(std::uint64_t(1) << b);
  }
  if (limits.empty()) return;
  // The steps so far, and for each bin how many of them it does not count.
  std::vector<int> uncounted(limits.size(), 0);
  std::size_t best_steps = 0;
  double best_gain = 0, best_budget = 0;
  for (std::size_t n = 0; n < cells.size() && n < kMaxFilterSteps; ++n) {
    double budget = 0;
    for (std::size_t k = 0; k < limits.size(); ++k) {
      if (!(cells[n].bins & bits[k])) ++uncounted[k];
      budget = std::max(budget, limits[k] + uncounted[k]);
    }
    const double gain = double(n + 1) - std::floor(budget);
    if (gain > best_gain) best_gain = gain, best_steps = n + 1, best_budget = budget;
  }
  if (best_steps == 0) return;
  filter_.maps = {screen.not_ink().data(), screen.ink().data()};
  const std::ptrdiff_t stride = screen.ink().stride();
  const std::uint32_t w = std::uint32_t(patterns_.width + 2 * patterns_.margin);
  const std::ptrdiff_t origin = std::ptrdiff_t(kScreenBorder - patterns_.margin) * (stride + 1);
  for (std::size_t n = 0; n < best_steps; ++n) {
    const std::ptrdiff_t x = cells[n].cell % w, y = cells[n].cell / w;
    filter_.steps.push_back({std::uint16_t(rim_first ? 1 : 0), origin + y * stride + x});
  }
  filter_.budget = filter_budget(best_budget, filter_.steps.size());
}

int PhasedSearch::bin_at(int x, int y) const {
  return phases_.y.bin[std::size_t(area_.y + y)] * kPhaseBins + phases_.x.bin[std::size_t(area_.x + x)];
}

BinarySearch::Agreement PhasedSearch::agreement(int x, int y) const {
  const auto& search = by_bin_[std::size_t(bin_at(x, y))];
  return search ? search->agreement(x, y) : BinarySearch::Agreement{};
}

bool PhasedSearch::evaluate(int x, int y, Score* score) const {
  const auto& search = by_bin_[std::size_t(bin_at(x, y))];
  if (!search) {
    *score = {1, 1};
    return false;
  }
  if (!search->evaluate(x, y, score)) return false;
  return !sampled_ || glyph_holds_at_samples(sampled_->frame, sampled_->glyph, sampled_->in_line, phases_,
                                             area_.x + x, area_.y + y, sampled_->colour, similarity_);
}

void PhasedSearch::scan(const std::function<bool(const Match&)>& on_match) const {
  if (grid_.positions_x > 0 && grid_.positions_y > 0) scan_matches(grid_, filter_, *this, on_match);
}

}  // namespace vxmr::scan
