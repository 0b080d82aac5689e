#include "scan/phases.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "scan/blended_ink.h"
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

// The offsets worth trying along an axis: the range's ends and, where it
// crosses zero, the pixel's own centre (bilinear blends are extreme there).
int offsets_in(const AxisPhases::Range& r, float out[3]) {
  int n = 0;
  out[n++] = r.lo;
  if (r.hi != r.lo) out[n++] = r.hi;
  if (r.lo < 0 && r.hi > 0) out[n++] = 0;
  return n;
}

}  // namespace

Argb sample_at(const ImageView& im, float x, float y) {
  const float fx = std::floor(x), fy = std::floor(y);
  const float wx = x - fx, wy = y - fy;
  const int x0 = std::clamp(int(fx), 0, im.width - 1), x1 = std::clamp(int(fx) + 1, 0, im.width - 1);
  const int y0 = std::clamp(int(fy), 0, im.height - 1), y1 = std::clamp(int(fy) + 1, 0, im.height - 1);
  const Argb a = im.at(x0, y0), b = im.at(x1, y0), c = im.at(x0, y1), d = im.at(x1, y1);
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

namespace {

// A glyph cell as the sampled check sees it.
enum class Cell : std::uint8_t { kClear, kInk, kUnknown };

// The median of each channel.
Argb median_colour(std::vector<Argb>& colours) {
  Argb out = 0;
  const std::size_t at = colours.size() / 2;
  for (int shift = 0; shift < 24; shift += 8) {
    std::nth_element(colours.begin(), colours.begin() + std::ptrdiff_t(at), colours.end(),
                     [&](Argb a, Argb b) { return ((a >> shift) & 0xff) < ((b >> shift) & 0xff); });
    out |= colours[at] & (Argb(0xff) << shift);
  }
  return out;
}

// The lowest and highest of each channel over some colours.
struct Band {
  int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
  void add(Argb v) {
    for (int c = 0; c < 3; ++c) {
      const int ch = int((v >> (8 * c)) & 0xff);
      lo[c] = std::min(lo[c], ch), hi[c] = std::max(hi[c], ch);
    }
  }
  bool holds(Argb v, int tolerance) const {
    for (int c = 0; c < 3; ++c) {
      const int ch = int((v >> (8 * c)) & 0xff);
      if (ch < lo[c] - tolerance || ch > hi[c] + tolerance) return false;
    }
    return true;
  }
};

// Whether `v` is `from` blended with some of `to`, within `tolerance`.
bool towards(Argb v, Argb from, Argb to, int tolerance) {
  double along = 0, length = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const double d = double((to >> shift) & 0xff) - double((from >> shift) & 0xff);
    along += d * (double((v >> shift) & 0xff) - double((from >> shift) & 0xff));
    length += d * d;
  }
  const double t = length > 0 ? std::clamp(along / length, 0.0, 1.0) : 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const double f = double((from >> shift) & 0xff), e = double((to >> shift) & 0xff);
    if (std::abs(double((v >> shift) & 0xff) - (f + t * (e - f))) > tolerance) return false;
  }
  return true;
}

// `w` / 256 of b, the rest a.
Argb mix(Argb a, Argb b, std::uint32_t w) {
  const Argb row[2] = {a, b};
  return blend_four(row, 0, w, 0);
}

// Where more than this share of the clear pixels shows neither the
// background nor the ink, the text lies over a scene.
constexpr double kMostSceneShare = 0.3;
constexpr int kLeastClearPixels = 6;
// A pixel's background: the clear pixels up to this far, when there are
// this many; else the box's.
constexpr int kGroundReach = 3;
constexpr int kLeastNearGround = 5;
// The least coverage of an ink cell (an anti-aliased glyph's ink is mostly
// but not always whole).
constexpr std::uint32_t kLeastInkWeight = 230;
// The most coverage of a clear cell of an anti-aliased glyph (kEdgeCoverage).
constexpr std::uint32_t kMostTraceWeight = 64;

}  // namespace

bool glyph_holds_at_samples(const ImageView& frame, const Glyph& g, bool in_line, const Phases& phases, int x, int y,
                            const ColourTarget& colour, double similarity) {
  if (!phases_fit(phases, frame.width, frame.height) || g.width <= 0 || g.height <= 0) return true;
  auto cell = [&](int cx, int cy) {
    if (cx < 0 || cx >= g.width) return in_line ? Cell::kUnknown : Cell::kClear;
    if (cy < 0 || cy >= g.height) return Cell::kClear;
    const std::size_t i = std::size_t(cy) * std::size_t(g.width) + std::size_t(cx);
    return g.ink[i] ? Cell::kInk : g.edge_at(i) ? Cell::kUnknown : Cell::kClear;
  };
  const int parts = std::clamp((g.width + g.height / 2) / g.height, 1, kMaxTextParts);
  struct Inked {
    int px, py;
    Argb seen;
    bool ink[4];
    std::uint32_t wx, wy;
    int part;
  };
  std::vector<Inked> inked;
  int clear_count = 0;
  // Each pixel's background is taken near it: a translucent panel lets a
  // scene show through, blue under one character and green under the next.
  const int box_w = g.width, box_h = g.height;
  std::vector<Argb> clear_at(std::size_t(box_w) * std::size_t(box_h), 0);
  std::vector<std::uint8_t> is_clear(clear_at.size(), 0);
  for (int py = std::max(y, 0); py < std::min(y + g.height, frame.height); ++py) {
    const std::uint32_t wy = phases.y.weight[std::size_t(py)];
    const int cy = py - y + phases.y.step[std::size_t(py)];
    for (int px = std::max(x, 0); px < std::min(x + g.width, frame.width); ++px) {
      const std::uint32_t wx = phases.x.weight[std::size_t(px)];
      const int cx = px - x + phases.x.step[std::size_t(px)];
      // The four cells the sample blends, those it takes nothing of left clear.
      Cell c[4] = {cell(cx, cy), wx ? cell(cx + 1, cy) : Cell::kClear, wy ? cell(cx, cy + 1) : Cell::kClear,
                   wx && wy ? cell(cx + 1, cy + 1) : Cell::kClear};
      if (wx == 256) c[0] = c[2] = Cell::kClear;
      if (wy == 256) c[0] = c[1] = Cell::kClear;
      if (std::any_of(std::begin(c), std::end(c), [](Cell v) { return v == Cell::kUnknown; })) continue;
      const Argb seen = frame.at(px, py);
      if (std::none_of(std::begin(c), std::end(c), [](Cell v) { return v == Cell::kInk; })) {
        ++clear_count;
        const std::size_t at = std::size_t(py - y) * std::size_t(box_w) + std::size_t(px - x);
        clear_at[at] = seen, is_clear[at] = 1;
        continue;
      }
      inked.push_back({px - x, py - y, seen,
                       {c[0] == Cell::kInk, c[1] == Cell::kInk, c[2] == Cell::kInk, c[3] == Cell::kInk}, wx, wy,
                       (px - x) * parts / g.width});
    }
  }
  if (clear_count < kLeastClearPixels || inked.empty()) return true;
  // The background: the clear pixels' middle colour, overall and near each
  // pixel.
  std::vector<Argb> sorted;
  for (std::size_t at = 0; at < clear_at.size(); ++at)
    if (is_clear[at]) sorted.push_back(clear_at[at]);
  const Argb ground = median_colour(sorted);
  auto ground_near = [&](int bx, int by) {
    sorted.clear();
    for (int dy = -kGroundReach; dy <= kGroundReach; ++dy)
      for (int dx = -kGroundReach; dx <= kGroundReach; ++dx) {
        const int cx = bx + dx, cy = by + dy;
        if (cx < 0 || cy < 0 || cx >= box_w || cy >= box_h) continue;
        const std::size_t at = std::size_t(cy) * std::size_t(box_w) + std::size_t(cx);
        if (is_clear[at] && !(dx == 0 && dy == 0)) sorted.push_back(clear_at[at]);
      }
    return int(sorted.size()) >= kLeastNearGround ? median_colour(sorted) : ground;
  };
  const Argb ink = colour.colour;
  const int tolerance = kPixelTolerance + kSampleRounding + std::max({red_of(colour.tolerance),
                                                                      green_of(colour.tolerance),
                                                                      blue_of(colour.tolerance)});
  // An anti-aliased glyph's clear cells may hold a trace of ink, its ink
  // cells a little less than all.
  const bool graded = std::any_of(g.edge.begin(), g.edge.end(), [](std::uint8_t e) { return e != 0; });
  std::array<int, kMaxTextParts> missed{}, counted{};
  // A clear pixel shows the background, or ink that the glyph does not
  // explain (another character's stroke), or something else: a scene
  // showing through, which tells nothing either way.
  int scene = 0;
  for (int by = 0; by < box_h; ++by)
    for (int bx = 0; bx < box_w; ++bx) {
      const std::size_t at = std::size_t(by) * std::size_t(box_w) + std::size_t(bx);
      if (!is_clear[at]) continue;
      const Argb seen = clear_at[at], under = ground_near(bx, by);
      Band band;
      band.add(under), band.add(graded ? mix(under, ink, kMostTraceWeight) : under);
      const int part = bx * parts / box_w;
      if (band.holds(seen, tolerance)) {
        ++counted[std::size_t(part)];
      } else if (towards(seen, under, ink, tolerance)) {
        ++counted[std::size_t(part)], ++missed[std::size_t(part)];
      } else {
        ++scene;
      }
    }
  if (scene > kMostSceneShare * double(clear_count)) return true;  // nothing to tell by
  for (const Inked& p : inked) {
    // Every blend the pixel can show, from the least to the most ink.
    const Argb under = ground_near(p.px, p.py);
    const Argb trace = graded ? mix(under, ink, kMostTraceWeight) : under, faint = mix(under, ink, kLeastInkWeight);
    Argb most[4], least[4];
    for (int k = 0; k < 4; ++k) most[k] = p.ink[k] ? ink : trace, least[k] = p.ink[k] ? faint : under;
    Band band;
    // blend_four reads [0], [1], [stride], [stride + 1].
    band.add(blend_four(most, 2, p.wx, p.wy)), band.add(blend_four(least, 2, p.wx, p.wy));
    ++counted[std::size_t(p.part)];
    if (!band.holds(p.seen, tolerance)) ++missed[std::size_t(p.part)];
  }
  for (int k = 0; k < parts; ++k)
    if (counted[std::size_t(k)] > 0 && !passes({missed[std::size_t(k)], counted[std::size_t(k)]}, similarity))
      return false;
  return true;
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
