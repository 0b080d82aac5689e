#include "scan/sampled_glyph.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "scan/samples.h"

namespace vxmr::scan {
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

// A frame pixel that takes some of the glyph's ink: which of the four cells
// its sample blends are ink, and by how much it takes the right and lower ones.
struct InkedPixel {
  int px, py;  // in the box
  Argb seen;
  bool ink[4];
  std::uint32_t wx, wy;
  int part;
};

// The frame's pixels over the glyph's box, sorted by what the glyph's cells
// put under their samples: those that take some ink, and those that take
// none (the clear pixels, kept by their place in the box). Pixels that a
// cell of unknown coverage reaches are left out.
struct SampledBox {
  int width = 0, height = 0, parts = 1;
  std::vector<InkedPixel> inked;
  std::vector<Argb> clear_at;
  std::vector<std::uint8_t> is_clear;
  int clear_count = 0;
  std::size_t at(int bx, int by) const { return std::size_t(by) * std::size_t(width) + std::size_t(bx); }
};

SampledBox sample_box(const ImageView& frame, const Glyph& g, bool in_line, const Phases& phases, int x, int y) {
  auto cell = [&](int cx, int cy) {
    if (cx < 0 || cx >= g.width) return in_line ? Cell::kUnknown : Cell::kClear;
    if (cy < 0 || cy >= g.height) return Cell::kClear;
    const std::size_t i = std::size_t(cy) * std::size_t(g.width) + std::size_t(cx);
    return g.ink[i] ? Cell::kInk : g.edge_at(i) ? Cell::kUnknown : Cell::kClear;
  };
  SampledBox box;
  box.width = g.width, box.height = g.height;
  box.parts = std::clamp((g.width + g.height / 2) / g.height, 1, kMaxTextParts);
  box.clear_at.assign(std::size_t(box.width) * std::size_t(box.height), 0);
  box.is_clear.assign(box.clear_at.size(), 0);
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
        ++box.clear_count;
        const std::size_t at = box.at(px - x, py - y);
        box.clear_at[at] = seen, box.is_clear[at] = 1;
        continue;
      }
      box.inked.push_back({px - x, py - y, seen,
                           {c[0] == Cell::kInk, c[1] == Cell::kInk, c[2] == Cell::kInk, c[3] == Cell::kInk}, wx, wy,
                           (px - x) * box.parts / g.width});
    }
  }
  return box;
}

// The background under each pixel: the clear pixels' middle colour near it
// (a translucent panel lets a scene show through, blue under one character
// and green under the next), or over the whole box where too few lie near.
class Ground {
 public:
  explicit Ground(const SampledBox& box) : box_(box) {
    for (std::size_t at = 0; at < box.clear_at.size(); ++at)
      if (box.is_clear[at]) sorted_.push_back(box.clear_at[at]);
    overall_ = median_colour(sorted_);
  }
  Argb near(int bx, int by) {
    sorted_.clear();
    for (int dy = -kGroundReach; dy <= kGroundReach; ++dy)
      for (int dx = -kGroundReach; dx <= kGroundReach; ++dx) {
        const int cx = bx + dx, cy = by + dy;
        if (cx < 0 || cy < 0 || cx >= box_.width || cy >= box_.height) continue;
        const std::size_t at = box_.at(cx, cy);
        if (box_.is_clear[at] && !(dx == 0 && dy == 0)) sorted_.push_back(box_.clear_at[at]);
      }
    return int(sorted_.size()) >= kLeastNearGround ? median_colour(sorted_) : overall_;
  }

 private:
  const SampledBox& box_;
  std::vector<Argb> sorted_;  // reused: one list for every pixel
  Argb overall_ = 0;
};

// The glyph's colour and how far a pixel may stray from a blend of it. An
// anti-aliased (graded) glyph's clear cells may hold a trace of ink, its ink
// cells a little less than all.
struct InkSeen {
  Argb ink;
  int tolerance;
  bool graded;
};

// Per part of the box: the pixels counted, and those that missed.
struct PartTally {
  std::array<int, kMaxTextParts> missed{}, counted{};
  bool passes(int parts, double similarity) const {
    for (int k = 0; k < parts; ++k)
      if (counted[std::size_t(k)] > 0 && !scan::passes({missed[std::size_t(k)], counted[std::size_t(k)]}, similarity))
        return false;
    return true;
  }
};

// A clear pixel shows the background, or ink that the glyph does not explain
// (another character's stroke: a miss), or something else: a scene showing
// through, which tells nothing either way. Returns how many showed a scene.
int tally_clear(const SampledBox& box, Ground& ground, const InkSeen& seen, PartTally& tally) {
  int scene = 0;
  for (int by = 0; by < box.height; ++by)
    for (int bx = 0; bx < box.width; ++bx) {
      const std::size_t at = box.at(bx, by);
      if (!box.is_clear[at]) continue;
      const Argb shown = box.clear_at[at], under = ground.near(bx, by);
      Band band;
      band.add(under), band.add(seen.graded ? mix(under, seen.ink, kMostTraceWeight) : under);
      const std::size_t part = std::size_t(bx * box.parts / box.width);
      if (band.holds(shown, seen.tolerance)) {
        ++tally.counted[part];
      } else if (towards(shown, under, seen.ink, seen.tolerance)) {
        ++tally.counted[part], ++tally.missed[part];
      } else {
        ++scene;
      }
    }
  return scene;
}

// An inked pixel misses unless it lies within every blend it can show, from
// the least to the most ink.
void tally_inked(const SampledBox& box, Ground& ground, const InkSeen& seen, PartTally& tally) {
  for (const InkedPixel& p : box.inked) {
    const Argb under = ground.near(p.px, p.py);
    const Argb trace = seen.graded ? mix(under, seen.ink, kMostTraceWeight) : under,
               faint = mix(under, seen.ink, kLeastInkWeight);
    Argb most[4], least[4];
    for (int k = 0; k < 4; ++k) most[k] = p.ink[k] ? seen.ink : trace, least[k] = p.ink[k] ? faint : under;
    Band band;
    // blend_four reads [0], [1], [stride], [stride + 1].
    band.add(blend_four(most, 2, p.wx, p.wy)), band.add(blend_four(least, 2, p.wx, p.wy));
    ++tally.counted[std::size_t(p.part)];
    if (!band.holds(p.seen, seen.tolerance)) ++tally.missed[std::size_t(p.part)];
  }
}

}  // namespace

// The box's pixels sorted by what their samples take of the glyph; the
// background near each; the clear pixels judged (too much scene: nothing to
// tell by), then the inked ones; every part of the box at the similarity.
bool glyph_holds_at_samples(const ImageView& frame, const Glyph& g, bool in_line, const Phases& phases, int x, int y,
                            const ColourTarget& colour, double similarity) {
  if (!phases_fit(phases, frame.width, frame.height) || g.width <= 0 || g.height <= 0) return true;
  const SampledBox box = sample_box(frame, g, in_line, phases, x, y);
  if (box.clear_count < kLeastClearPixels || box.inked.empty()) return true;
  Ground ground(box);
  const InkSeen seen{colour.colour,
                     kPixelTolerance + kSampleRounding +
                         std::max({red_of(colour.tolerance), green_of(colour.tolerance), blue_of(colour.tolerance)}),
                     std::any_of(g.edge.begin(), g.edge.end(), [](std::uint8_t e) { return e != 0; })};
  PartTally tally;
  const int scene = tally_clear(box, ground, seen, tally);
  if (scene > kMostSceneShare * double(box.clear_count)) return true;  // nothing to tell by
  tally_inked(box, ground, seen, tally);
  return tally.passes(box.parts, similarity);
}

}  // namespace vxmr::scan
