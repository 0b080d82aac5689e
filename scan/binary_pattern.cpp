#include "scan/binary_pattern.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <cstring>

#include "scan/kernels.h"
#include "scan/spread_order.h"

namespace vxmr::scan {

namespace {

// A pattern of the box's size with its margin decided (none, or the
// screen's border); empty for an empty box.
BinaryPattern sized_pattern(int width, int height, int margin) {
  BinaryPattern p;
  if (width <= 0 || height <= 0) return p;
  p.width = width;
  p.height = height;
  p.margin = margin > 0 ? kScreenBorder : 0;
  return p;
}

}  // namespace

BinaryPattern make_binary_pattern(int width, int height, const std::uint8_t* mask, int margin) {
  BinaryPattern p = sized_pattern(width, height, margin);
  if (p.width == 0) return p;
  margin = p.margin;
  auto ink = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < width && y < height && mask[std::size_t(y) * std::size_t(width) + std::size_t(x)];
  };
  std::vector<PixelOffset> in, rim;
  for (int y = -margin; y < height + margin; ++y)
    for (int x = -margin; x < width + margin; ++x) {
      const PixelOffset at{std::int16_t(x + margin), std::int16_t(y + margin)};
      if (ink(x, y)) {
        in.push_back(at);
        continue;
      }
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx) near = ink(x + dx, y + dy);
      if (near) rim.push_back(at);
    }
  for (std::size_t i : spread_order(in.size())) p.ink.push_back(in[i]);
  for (std::size_t i : spread_order(rim.size())) p.halo.push_back(rim[i]);
  return p;
}

namespace {

// `cell(x, y)` for x in [-margin, width + margin), y likewise.
template <class Cell>
BinaryPattern two_sided(int width, int height, int margin, bool side_ring, const Cell& cell_at) {
  BinaryPattern p = sized_pattern(width, height, margin);
  if (p.width == 0) return p;
  margin = p.margin;
  p.two_sided = true;
  // Parts about as wide as the box is tall.
  const int parts = std::clamp((width + height / 2) / height, 1, kMaxTextParts);
  p.part_ink.assign(std::size_t(parts), 0);
  std::vector<PixelOffset> in, off;
  std::vector<std::uint8_t> in_part;
  for (int y = -margin; y < height + margin; ++y)
    for (int x = -margin; x < width + margin; ++x) {
      if (!side_ring && (x < 0 || x >= width)) continue;
      const std::uint8_t cell = cell_at(x, y);
      const PixelOffset at{std::int16_t(x + margin), std::int16_t(y + margin)};
      if (cell == kInkCell) {
        const int part = x * parts / width;
        in.push_back(at);
        in_part.push_back(std::uint8_t(part));
        ++p.part_ink[std::size_t(part)];
      } else if (cell != kEdgeCell) {
        off.push_back(at);
      }
    }
  for (std::size_t i : spread_order(in.size())) {
    p.ink.push_back(in[i]);
    p.ink_part.push_back(in_part[i]);
  }
  for (std::size_t i : spread_order(off.size())) p.halo.push_back(off[i]);
  return p;
}

}  // namespace

BinaryPattern make_two_sided_pattern(int width, int height, const std::uint8_t* cells, int margin, bool side_ring) {
  return two_sided(width, height, margin, side_ring, [&](int x, int y) -> std::uint8_t {
    const bool inside = x >= 0 && y >= 0 && x < width && y < height;
    return inside ? cells[std::size_t(y) * std::size_t(width) + std::size_t(x)] : 0;
  });
}

BinaryPattern make_ringed_pattern(int width, int height, const std::uint8_t* cells, bool side_ring) {
  const int stride = width + 2;
  return two_sided(width, height, 1, side_ring, [&](int x, int y) -> std::uint8_t {
    const std::uint8_t cell = cells[std::size_t(y + 1) * std::size_t(stride) + std::size_t(x + 1)];
    const bool inside = x >= 0 && y >= 0 && x < width && y < height;
    return inside || cell != kInkCell ? cell : kEdgeCell;  // ink belongs to a part of the box
  });
}

BinaryPattern make_binary_pattern(const ImageView& image, const ColourTarget& colour) {
  if (image.empty()) return {};
  std::vector<std::uint8_t> mask(std::size_t(image.width) * std::size_t(image.height));
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      mask[std::size_t(y) * std::size_t(image.width) + std::size_t(x)] = matches(colour, image.at(x, y));
  return make_binary_pattern(image.width, image.height, mask.data());
}

BinaryScreen make_binary_screen(const ImageView& frame, const Area& area, const ColourTarget& colour) {
  constexpr int b = kScreenBorder;
  BinaryScreen s{area, ScratchMaps()};
  std::vector<ByteMap>& maps = s.scratch.maps();
  if (maps.size() < 2) maps.resize(2);
  ByteMap& ink = maps[0];
  ByteMap& not_ink = maps[1];
  const int w = area.width + 2 * b, h = area.height + 2 * b;
  ink.reshape(w, h);
  not_ink.reshape(w, h);
  // Lent maps hold an earlier search's bytes: every byte a search reads (the
  // border too) is written here. The inside is read straight into place.
  std::size_t count = 0;
  for (int y = 0; y < h; ++y) {
    std::uint8_t* a = ink.row(y);
    if (y < b || y >= area.height + b) {
      std::memset(a, 0, std::size_t(w));
    } else {
      std::memset(a, 0, b);
      colour_map_row(frame.row(area.y + y - b) + area.x, area.width, colour.colour, colour.tolerance, true, a + b);
      std::memset(a + b + area.width, 0, b);
    }
    count += invert_row(a, w, not_ink.row(y));
  }
  s.ink_share = area.width > 0 ? double(count) / (double(area.width) * double(area.height)) : 0;
  return s;
}

BinarySearch::BinarySearch(const BinaryPattern& pattern, const BinaryScreen& screen, double similarity)
    : BinarySearch(pattern, screen, similarity, false) {}

BinarySearch::BinarySearch(const BinaryPattern& pattern, const BinaryScreen& screen, BeyondBlank)
    : BinarySearch(pattern, screen, similarity_of(blank_score(pattern)), true) {}

BinarySearch::BinarySearch(const BinaryPattern& pattern, const BinaryScreen& screen, double similarity,
                           bool beyond_blank)
    : p_(pattern), s_(screen), sim_(similarity), beyond_blank_(beyond_blank) {
  if (p_.empty() || !s_.area.fits(p_.width, p_.height)) return;
  grid_ = {s_.area.width - p_.width + 1, s_.area.height - p_.height + 1, s_.ink().stride()};
  if (p_.two_sided) {
    prepare_two_sided();
    return;
  }
  const int n = p_.base_count();
  // Beyond blank: with h ink hits, r rim hits and x screen ink in the box off
  // the pattern's ink (so x >= r), a position beats blank_score exactly when
  // h * n > x * halo + ink * r, which asks for h > r: at most ink - 1 of the
  // mismatches the loops and the filter count, a far tighter bound than the
  // similarity's for a plateau of blank screen.
  const double limit = beyond_blank_ ? double(p_.ink.size()) - 1 + kSimilaritySlack
                       : sim_ > 0    ? (1.0 - sim_) * n / sim_ + kSimilaritySlack
                                     : -1;
  early_limit_ = limit >= 0 ? limit : double(n) * 2 + 1;
  // Filter: the map read is "not ink" for ink pixels, "ink" for rim pixels.
  // On a mostly blank screen every ink pixel is a likely mismatch, so ink
  // goes first; on a mostly inked one the rim does.
  rim_first_ = s_.mostly_ink();
  filter_.maps = {s_.not_ink().data(), s_.ink().data()};
  const std::ptrdiff_t stride = s_.ink().stride();
  // Map position of the grown box for region position (0, 0).
  origin_ = std::ptrdiff_t(kScreenBorder - p_.margin) * (stride + 1);
  auto add = [&](const std::vector<PixelOffset>& pixels, std::uint16_t map) {
    for (const auto& o : pixels) {
      if (filter_.steps.size() >= kMaxFilterSteps) break;
      filter_.steps.push_back({map, origin_ + std::ptrdiff_t(o.y) * stride + o.x});
    }
  };
  if (rim_first_) add(p_.halo, 1), add(p_.ink, 0);
  else add(p_.ink, 0), add(p_.halo, 1);
  filter_.budget = limit >= 0 ? filter_budget(limit, filter_.steps.size()) : -1;
}

void BinarySearch::prepare_two_sided() {
  const double ink = double(p_.ink.size());
  // At similarity 0 every position passes: nothing to reject early.
  constexpr double kNoLimit = 1e18;
  missed_limit_ = sim_ > 0 ? (1.0 - sim_) * ink + kSimilaritySlack : kNoLimit;
  stray_limit_ = sim_ > 0 ? (1.0 - sim_) / sim_ * ink + kSimilaritySlack : kNoLimit;
  // Background that must stay clear bounds the stray ink as well.
  if (p_.clear_background && sim_ > 0)
    stray_limit_ = std::min(stray_limit_, mismatch_allowance(sim_, int(p_.halo.size())));
  // The filter counts one of the two kinds of certain failure, each against
  // its own bound: ink without screen ink on a mostly blank screen, screen
  // ink off ink and edge on a mostly inked one (there every ink pixel hits).
  rim_first_ = s_.mostly_ink();
  filter_.maps = {s_.not_ink().data(), s_.ink().data()};
  const std::ptrdiff_t stride = s_.ink().stride();
  origin_ = std::ptrdiff_t(kScreenBorder - p_.margin) * (stride + 1);
  const std::vector<PixelOffset>& pixels = rim_first_ ? p_.halo : p_.ink;
  for (const auto& o : pixels) {
    if (filter_.steps.size() >= kMaxFilterSteps) break;
    filter_.steps.push_back({std::uint16_t(rim_first_ ? 1 : 0), origin_ + std::ptrdiff_t(o.y) * stride + o.x});
  }
  filter_.budget = sim_ > 0 ? filter_budget(rim_first_ ? stray_limit_ : missed_limit_, filter_.steps.size()) : -1;
}

bool BinarySearch::evaluate_two_sided(const std::uint8_t* base, Score* score) const {
  const std::ptrdiff_t stride = s_.ink().stride();
  const int ink = int(p_.ink.size());
  int hits = 0, missed = 0, stray = 0;
  double stray_limit = stray_limit_;
  auto ink_loop = [&] {
    for (const auto& o : p_.ink) {
      if (base[std::ptrdiff_t(o.y) * stride + o.x]) ++hits;
      else if (++missed > missed_limit_) return false;
    }
    return true;
  };
  auto stray_loop = [&] {
    for (const auto& o : p_.halo)
      if (base[std::ptrdiff_t(o.y) * stride + o.x] && ++stray > stray_limit) return false;
    return true;
  };
  bool within;
  if (rim_first_) {
    within = stray_loop() && ink_loop();
  } else {
    // With the hits known, the screen ink allowed off the ink is known too.
    within = ink_loop();
    if (within && sim_ > 0) stray_limit = std::min(stray_limit, (1.0 - sim_) / sim_ * hits + kSimilaritySlack);
    within = within && stray_loop();
  }
  if (!within) {
    *score = {missed + stray, ink};
    return false;
  }
  const Score present{missed, ink};
  const Score explained{stray, hits + stray};
  *score = explained.counted > 0 && more_similar(present, explained) ? explained : present;
  const bool shares_pass = passes(present, sim_) && passes(explained, sim_);
  if (p_.part_ink.size() < 2 || (sim_ > 0 && !shares_pass)) return sim_ <= 0 || shares_pass;
  const Score part = weakest_part(base);
  if (more_similar(*score, part)) *score = part;
  return sim_ <= 0 || passes(part, sim_);
}

Score BinarySearch::weakest_part(const std::uint8_t* base) const {
  const std::ptrdiff_t stride = s_.ink().stride();
  std::array<int, kMaxTextParts> missed{};
  for (std::size_t i = 0; i < p_.ink.size(); ++i) {
    const PixelOffset o = p_.ink[i];
    if (!base[std::ptrdiff_t(o.y) * stride + o.x]) ++missed[p_.ink_part[i]];
  }
  Score weakest{0, 1};
  for (std::size_t k = 0; k < p_.part_ink.size(); ++k) {
    const Score s{missed[k], p_.part_ink[k]};
    if (s.counted > 0 && more_similar(weakest, s)) weakest = s;
  }
  return weakest;
}

Score BinarySearch::score_from(int x, int y, int ink_hits, int halo_hits) const {
  int box = 0;
  const int w = p_.width + 2 * p_.margin, h = p_.height + 2 * p_.margin;
  const std::uint8_t* corner = s_.ink().data() + origin_ + std::ptrdiff_t(y) * s_.ink().stride() + x;
  for (int r = 0; r < h; ++r) {
    const std::uint8_t* row = corner + std::ptrdiff_t(r) * s_.ink().stride();
    for (int c = 0; c < w; ++c) box += row[c];
  }
  const int ink = int(p_.ink.size()), halo = int(p_.halo.size());
  // Disagreements: pattern ink without screen ink, plus screen ink anywhere
  // in the box that is not on pattern ink.
  const int mismatches = (ink - ink_hits) + (box - ink_hits);
  const int counted = ink + halo + (box - ink_hits - halo_hits);
  return {mismatches, counted};
}

BinarySearch::Agreement BinarySearch::agreement(int x, int y) const {
  const std::ptrdiff_t stride = s_.ink().stride();
  const std::uint8_t* base = s_.ink().data() + origin_ + std::ptrdiff_t(y) * stride + x;
  int hits = 0, stray = 0;
  for (const auto& o : p_.ink) hits += base[std::ptrdiff_t(o.y) * stride + o.x] != 0;
  for (const auto& o : p_.halo) stray += base[std::ptrdiff_t(o.y) * stride + o.x] != 0;
  return {hits, similarity_of({int(p_.ink.size()) - hits, int(p_.ink.size())}) + similarity_of({stray, hits + stray})};
}

bool BinarySearch::evaluate(int x, int y, Score* score) const {
  const std::ptrdiff_t stride = s_.ink().stride();
  const std::uint8_t* base = s_.ink().data() + origin_ + std::ptrdiff_t(y) * stride + x;
  if (p_.two_sided) return evaluate_two_sided(base, score);
  // Both loops add to the same lower bound of the mismatches (ink without
  // screen ink, rim with screen ink) and give up once it is over the limit.
  int misses = 0, ink_hits = 0, halo_hits = 0;
  auto ink_loop = [&] {
    for (const auto& o : p_.ink) {
      if (base[std::ptrdiff_t(o.y) * stride + o.x]) ++ink_hits;
      else if (++misses + halo_hits > early_limit_) return false;
    }
    return true;
  };
  auto rim_loop = [&] {
    for (const auto& o : p_.halo)
      if (base[std::ptrdiff_t(o.y) * stride + o.x] && misses + ++halo_hits > early_limit_) return false;
    return true;
  };
  const bool within = rim_first_ ? rim_loop() && ink_loop() : ink_loop() && rim_loop();
  if (!within) {
    *score = {misses + halo_hits, p_.base_count()};
    return false;
  }
  *score = score_from(x, y, ink_hits, halo_hits);
  return beyond_blank_ ? more_similar(*score, blank_score(p_)) : passes(*score, sim_);
}

void BinarySearch::scan(const std::function<bool(const Match&)>& on_match) const {
  if (searchable()) scan_matches(grid_, filter_, *this, on_match);
}

std::optional<Match> BinarySearch::best_match() const {
  return searchable() ? scan::best_match(grid_, filter_, *this) : std::nullopt;
}

std::optional<Match> BinarySearch::first_passing() const {
  return searchable() ? scan::first_passing(grid_, filter_, *this) : std::nullopt;
}

namespace {

// Two-sided: a blank position scores 0, so there is no plateau to step
// around; the widening goes down until some position passes.
std::optional<Match> closest_two_sided(const BinaryPattern& pattern, const BinaryScreen& screen, double floor) {
  for (double step : near_miss_steps(floor)) {
    const BinarySearch search(pattern, screen, step);
    // No filter at this similarity nor at any lower one: one pass scores
    // every position at or above the floor.
    if (!search.filtered() && step > floor) return BinarySearch(pattern, screen, floor).best_match();
    if (auto m = search.best_match()) return m;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Match> closest_binary(const BinaryPattern& pattern, const BinaryScreen& screen, double floor) {
  if (pattern.two_sided) return closest_two_sided(pattern, screen, floor);
  // Screen ink is sparse: most positions see none and share blank_score, so
  // a step below that score would pass nearly all of them. The plateau is
  // looked at on its own instead, and the widening goes past it only when no
  // position reaches it.
  const double plateau = similarity_of(blank_score(pattern));
  constexpr double kNearPlateau = 1e-3;  // a step this close above it may pass it by rounding
  const bool plateau_matters = plateau >= floor;
  bool plateau_done = false;
  auto on_plateau = [&]() -> std::optional<Match> {
    plateau_done = true;
    if (auto m = BinarySearch(pattern, screen, BinarySearch::BeyondBlank{}).best_match()) return m;
    // Nothing beyond it: the first position as similar as blank is the best.
    return BinarySearch(pattern, screen, plateau).first_passing();
  };
  for (double step : near_miss_steps(floor)) {
    if (plateau_matters && !plateau_done && step <= plateau + kNearPlateau)
      if (auto m = on_plateau()) return m;
    if (plateau_done && step >= plateau) continue;  // nothing reaches the plateau
    const BinarySearch search(pattern, screen, step);
    if (!search.filtered() && step > floor) {
      // No filter at this similarity nor at any lower one: what is left is
      // one pass that scores every position at or above the floor.
      if (plateau_matters && !plateau_done)
        if (auto m = on_plateau()) return m;
      return BinarySearch(pattern, screen, floor).best_match();
    }
    if (auto m = search.best_match()) return m;
  }
  return std::nullopt;
}

}  // namespace vxmr::scan
