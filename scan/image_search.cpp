#include "scan/image_search.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <optional>

#include "scan/binary_pattern.h"
#include "scan/byte_map.h"
#include "scan/colour_text.h"
#include "scan/kernels.h"
#include "scan/match_scan.h"
#include "scan/phases.h"
#include "scan/scratch_pool.h"

namespace vxmr::scan {
namespace {

// The filter's maps of one region, per colour class: a "certain mismatch" map
// and its run-of-four sums. Templates of one list often share their classes
// (buttons of one style), so each map serves every template that needs it.
// The maps are filled row by row just ahead of the scan (ensure_rows), so that
// the frame is read once for all of them, each frame row while it is in the
// cache, and the map rows are read while they are too. The maps are scratch
// lent for this search (see scratch_pool.h).
class ClassMaps {
 public:
  // `most`: how many maps the search may need at most (two per class of
  // each template), room made for them before any is handed out.
  ClassMaps(const ImageView& frame, const Area& area, std::size_t most) : frame_(frame), area_(area) {
    scratch_.maps().reserve(most);
  }

  // Map pointers stay valid; their rows are filled by ensure_rows.
  const std::uint8_t* single(const ColourClass& c) { return entry(c).single->data(); }
  const std::uint8_t* run4(const ColourClass& c) {
    Entry& e = entry(c);
    if (!e.run) {
      e.run = &fresh();
      for (int y = 0; y < built_; ++y) run4_row(e.single->row(y), area_.width, e.run->row(y));
    }
    return e.run->data();
  }
  std::ptrdiff_t stride() const { return std::ptrdiff_t(area_.width) + kByteMapSlack; }

  // The mean byte of a map handed out, over rows [from, to) of those filled
  // (every few rows): what a filter step reading it adds there on average.
  double mean(const std::uint8_t* map, int from, int to) const {
    constexpr int kRowStep = 4;
    to = std::min(to, built_);
    std::uint64_t sum = 0;
    std::size_t bytes = 0;
    for (int y = from; y < to; y += kRowStep) {
      const std::uint8_t* row = map + std::ptrdiff_t(y) * stride();
      // A row's sum in 32 bits, which the compiler widens lane by lane.
      std::uint32_t row_sum = 0;
      for (int x = 0; x < area_.width; ++x) row_sum += row[x];
      sum += row_sum;
      bytes += std::size_t(area_.width);
    }
    return bytes ? double(sum) / double(bytes) : 0.0;
  }

  // Fills rows [0, end) of every map handed out (end clipped to the region).
  void ensure_rows(int end) {
    if (end > area_.height) end = area_.height;
    for (; built_ < end; ++built_) {
      const Argb* src = frame_.row(area_.y + built_) + area_.x;
      for (Entry& e : entries_) {
        std::uint8_t* single = e.single->row(built_);
        colour_map_row(src, area_.width, e.centre, e.tolerance, false, single);
        if (e.run) run4_row(single, area_.width, e.run->row(built_));
      }
    }
  }

 private:
  struct Entry {
    Argb centre, tolerance;
    ByteMap* single = nullptr;
    ByteMap* run = nullptr;
  };

  Entry& entry(const ColourClass& c) {
    for (Entry& e : entries_)
      if (e.centre == c.centre && e.tolerance == c.tolerance) return e;
    // A class that arrives after rows were filled catches up on them.
    ByteMap& single = fresh();
    for (int y = 0; y < built_; ++y)
      colour_map_row(frame_.row(area_.y + y) + area_.x, area_.width, c.centre, c.tolerance, false, single.row(y));
    entries_.push_back({c.centre, c.tolerance, &single, nullptr});
    return entries_.back();
  }
  // A map of the region's size. Maps handed out are never moved: the filters
  // keep pointers into them.
  ByteMap& fresh() {
    std::vector<ByteMap>& lent = scratch_.maps();
    if (used_ == lent.size()) {
      if (lent.size() == lent.capacity()) {
        // Growing would move the maps the filters already point into.
        overflow_.emplace_back();
        ByteMap& m = overflow_.back();
        m.reshape(area_.width, area_.height);
        return m;
      }
      lent.emplace_back();
    }
    ByteMap& m = lent[used_++];
    m.reshape(area_.width, area_.height);
    return m;
  }

  const ImageView& frame_;
  Area area_;
  ScratchMaps scratch_;
  std::size_t used_ = 0;
  std::deque<ByteMap> overflow_;
  std::vector<Entry> entries_;
  int built_ = 0;
};

// Exact check of a colour template at region-local positions.
class ColourSearch final : public PositionEvaluator {
 public:
  ColourSearch(const ImageView& frame, const Area& area, const ColourTemplate& t, double sim)
      : frame_(frame), area_(area), t_(t), sim_(sim) {
    if (t_.counted.empty() || !area_.fits(t_.width, t_.height)) return;
    grid_.positions_x = area_.width - t_.width + 1;
    grid_.positions_y = area_.height - t_.height + 1;
    allowance_ = mismatch_allowance(sim_, int(t_.counted.size()));
  }

  bool searchable() const { return grid_.positions_x > 0; }

  // The filter's maps cover the region: per class, a "certain mismatch" map
  // and, if the template has runs of that class, its run-of-four sums.
  void build_filter(ClassMaps& maps) {
    filter_.budget = filter_budget(allowance_, std::size_t(t_.filter_weight));
    if (filter_.budget >= 0) attach_maps(maps);
  }

  // The filter's maps and steps, also when its budget can reject nothing.
  void attach_maps(ClassMaps& maps) {
    if (!filter_.steps.empty()) return;
    const std::size_t classes = t_.classes.size();
    std::vector<bool> runs(classes, false);
    for (const auto& u : t_.filter_units) runs[u.cls] = runs[u.cls] || u.run > 1;
    filter_.maps.assign(2 * classes, nullptr);
    for (std::size_t k = 0; k < classes; ++k) {
      filter_.maps[2 * k] = maps.single(t_.classes[k]);
      if (runs[k]) filter_.maps[2 * k + 1] = maps.run4(t_.classes[k]);
    }
    grid_.map_stride = maps.stride();
    for (const auto& u : t_.filter_units)
      filter_.steps.push_back(
          {std::uint16_t(2 * u.cls + (u.run > 1)), std::ptrdiff_t(u.y) * grid_.map_stride + u.x, u.run});
  }

  // The position's mismatches, counted until there are more than `limit`.
  int misses(int x, int y, int limit) const {
    const std::uint8_t* origin = frame_.data + std::ptrdiff_t(area_.y + y) * frame_.stride + std::ptrdiff_t(area_.x + x) * 4;
    int miss = 0;
    for (const auto& p : t_.counted) {
      const Argb f = *reinterpret_cast<const Argb*>(origin + std::ptrdiff_t(p.y) * frame_.stride + std::ptrdiff_t(p.x) * 4);
      if (!channels_within(f, p.colour, p.tolerance) && ++miss > limit) break;
    }
    return miss;
  }

  bool evaluate(int x, int y, Score* score) const override {
    const std::uint8_t* origin = frame_.data + std::ptrdiff_t(area_.y + y) * frame_.stride + std::ptrdiff_t(area_.x + x) * 4;
    if (phases_) return evaluate_sampled(x, y, origin, score);
    int miss = 0;
    for (const auto& p : t_.counted) {
      const Argb f = *reinterpret_cast<const Argb*>(origin + std::ptrdiff_t(p.y) * frame_.stride + std::ptrdiff_t(p.x) * 4);
      if (!channels_within(f, p.colour, p.tolerance) && ++miss > allowance_) {
        *score = {miss, int(t_.counted.size())};
        return false;
      }
    }
    *score = {miss, int(t_.counted.size())};
    if (!passes(*score, sim_)) return false;
    if (t_.part_counted.empty()) return true;
    const Score part = weakest_part(origin);
    if (more_similar(*score, part)) *score = part;
    return passes(part, sim_);
  }

  // Judges positions at their own samples (phases.h): the template's
  // widened colours then only filter.
  void judge_at_samples(const ImageView& reference, const Phases& phases) {
    phases_ = &phases;
    // The reference inside a ring of its own edge pixels, so that a blend
    // at its edge reads no further checks.
    padded_width_ = reference.width + 2;
    padded_.resize(std::size_t(padded_width_) * std::size_t(reference.height + 2));
    for (int y = -1; y <= reference.height; ++y)
      for (int x = -1; x <= reference.width; ++x)
        padded_[std::size_t(y + 1) * std::size_t(padded_width_) + std::size_t(x + 1)] =
            reference.at(std::clamp(x, 0, reference.width - 1), std::clamp(y, 0, reference.height - 1));
  }

  // Each counted pixel against the reference as the browser sampled it
  // there, the share holding in every part too.
  bool evaluate_sampled(int x, int y, const std::uint8_t* origin, Score* score) const {
    const AxisPhases& across = phases_->x;
    const AxisPhases& down = phases_->y;
    std::array<int, kMaxCaptionParts> missed{};
    int miss = 0;
    const int n = int(t_.counted.size());
    for (int i = 0; i < n; ++i) {
      const auto& p = t_.counted[std::size_t(i)];
      const Argb f = *reinterpret_cast<const Argb*>(origin + std::ptrdiff_t(p.y) * frame_.stride + std::ptrdiff_t(p.x) * 4);
      const std::size_t gx = std::size_t(area_.x + x + p.x), gy = std::size_t(area_.y + y + p.y);
      const Argb* at = padded_.data() + std::ptrdiff_t(p.y + 1 + down.step[gy]) * padded_width_ + (p.x + 1 + across.step[gx]);
      const Argb want = blend_four(at, padded_width_, across.weight[gx], down.weight[gy]);
      if (channels_within(f, want, kSampledTolerance)) continue;
      if (++miss > allowance_) {
        *score = {miss, n};
        return false;
      }
      if (!t_.part.empty()) ++missed[t_.part[std::size_t(i)]];
    }
    *score = {miss, n};
    for (std::size_t k = 0; k < t_.part_counted.size(); ++k) {
      const Score part{missed[k], t_.part_counted[k]};
      if (part.counted > 0 && more_similar(*score, part)) *score = part;
    }
    return passes(*score, sim_);
  }

  // The part of the template's box where the fewest counted pixels agree.
  Score weakest_part(const std::uint8_t* origin) const {
    std::array<int, kMaxCaptionParts> missed{};
    for (std::size_t i = 0; i < t_.counted.size(); ++i) {
      const auto& p = t_.counted[i];
      const Argb f = *reinterpret_cast<const Argb*>(origin + std::ptrdiff_t(p.y) * frame_.stride + std::ptrdiff_t(p.x) * 4);
      if (!channels_within(f, p.colour, p.tolerance)) ++missed[t_.part[i]];
    }
    Score weakest{0, 1};
    for (std::size_t k = 0; k < t_.part_counted.size(); ++k) {
      const Score s{missed[k], t_.part_counted[k]};
      if (s.counted > 0 && more_similar(weakest, s)) weakest = s;
    }
    return weakest;
  }

  const ScanGrid& grid() const { return grid_; }
  const PositionFilter& filter() const { return filter_; }
  // False when the filter can reject no position at this similarity.
  bool filtered() const { return filter_.budget >= 0 && !filter_.steps.empty(); }

 private:
  const ImageView& frame_;
  Area area_;
  const ColourTemplate& t_;
  double sim_;
  double allowance_ = 0;
  ScanGrid grid_;
  PositionFilter filter_;
  const Phases* phases_ = nullptr;
  std::vector<Argb> padded_;
  int padded_width_ = 0;
};

double clamp_similarity(double s) { return s > 1.0 ? 1.0 : s; }

// The templates at the frame's spread (nullptr where the list has none),
// with those made for this spread held for the search.
struct TemplatesAt {
  std::vector<std::shared_ptr<const ColourTemplate>> held;
  std::vector<const ColourTemplate*> templates;
};

TemplatesAt templates_at(std::span<const PreparedImage* const> images, const Spread& spread) {
  TemplatesAt out;
  for (const PreparedImage* image : images) {
    if (image && !spread.none()) out.held.push_back(image->colour_at(spread));
    out.templates.push_back(!image ? nullptr : spread.none() ? &image->colour : out.held.back().get());
  }
  return out;
}

// One row scan per searchable template, in list order.
struct TemplateScans {
  std::deque<ColourSearch> searches;  // never moved: the scans point into them
  std::vector<RowScan> scans;
  std::vector<int> index;  // each scan's place in the list
  int rows = 0, tallest = 0;
};

void prepare_scans(TemplateScans& out, const ImageView& frame, const Area& area,
                   std::span<const PreparedImage* const> images, const std::vector<const ColourTemplate*>& templates,
                   double similarity, const Spread& spread, ClassMaps& maps) {
  for (std::size_t i = 0; i < templates.size(); ++i) {
    if (!templates[i]) continue;
    ColourSearch& search = out.searches.emplace_back(frame, area, *templates[i], similarity);
    if (!search.searchable()) {
      out.searches.pop_back();
      continue;
    }
    if (spread.phases && phases_fit(*spread.phases, frame.width, frame.height))
      search.judge_at_samples(images[i]->image.view(), *spread.phases);
    search.build_filter(maps);
    out.scans.emplace_back(search.grid(), search.filter(), search);
    out.index.push_back(int(i));
    out.rows = std::max(out.rows, out.scans.back().rows());
    out.tallest = std::max(out.tallest, templates[i]->height);
  }
}

// Which classes the frame's pixels miss most depends on the frame (a
// caption's colour is rare on a landscape, a face's brown is not), so the
// steps are ordered by what their maps hold where the scan is, now and
// then anew. A class's run-of-four map holds four of its single map.
class StepOrder {
 public:
  static constexpr int kEvery = 128;
  void order(TemplateScans& t, ClassMaps& maps, int y, std::size_t live) {
    means_.clear();
    for (std::size_t k = 0; k < live; ++k) {
      const PositionFilter& f = t.searches[k].filter();
      adds_.assign(f.maps.size(), 0.0);
      for (std::size_t m = 0; m + 1 < f.maps.size(); m += 2) {
        if (!f.maps[m]) continue;
        auto known = std::find_if(means_.begin(), means_.end(), [&](const auto& e) { return e.first == f.maps[m]; });
        if (known == means_.end())
          known = means_.insert(means_.end(), {f.maps[m], maps.mean(f.maps[m], y, y + t.tallest)});
        adds_[m] = known->second;
        adds_[m + 1] = kRun * known->second;
      }
      t.scans[k].order_steps(adds_);
    }
  }

 private:
  std::vector<std::pair<const std::uint8_t*, double>> means_;
  std::vector<double> adds_;
};

// Every template of the list in one pass over the region: position row by
// position row, each template still in the running scans that row, and the
// maps are filled just ahead. The answer is the one of scanning the templates
// one after another (each template's first match in reading order, the first
// template in list order that has one): a template's scan does not depend on
// the others, and once template k has a match the later ones cannot matter,
// so they leave the pass, while the earlier ones go on to their last row.
FindResult find_colour_templates(const ImageView& frame, const Area& area,
                                 std::span<const PreparedImage* const> images, double similarity,
                                 const Spread& spread) {
  const TemplatesAt at = templates_at(images, spread);
  std::size_t most = 0;
  for (const ColourTemplate* t : at.templates) most += t ? 2 * t->classes.size() : 0;
  ClassMaps maps(frame, area, most);
  TemplateScans t;
  prepare_scans(t, frame, area, images, at.templates, similarity, spread, maps);
  StepOrder step_order;
  FindResult found;
  std::size_t live = t.scans.size();  // templates [0, live) are still in the running
  for (int y = 0; y < t.rows && live > 0; ++y) {
    maps.ensure_rows(y + t.tallest);
    if (y % StepOrder::kEvery == 0) step_order.order(t, maps, y, live);
    bool any_left = false;
    for (std::size_t k = 0; k < live; ++k) {
      if (y >= t.scans[k].rows()) continue;
      const bool go_on = t.scans[k].scan_row(y, [&](const Match& m) {
        found = FindResult{t.index[k], area.x + m.x, area.y + m.y};
        return false;
      });
      if (!go_on) live = k;  // ends this loop too
      else any_left = any_left || y + 1 < t.scans[k].rows();
    }
    if (!any_left) break;
  }
  return found;
}

// Below the similarities the byte-wide filter can count, the template's best
// position at or above `floor` (ties: reading order). Every position's
// certain mismatches over the filter's pixels, summed in full, are a lower
// bound of its mismatches; positions are scored from the lowest bound up, and
// the scoring stops where the bound passes the best found. This is the
// widening one mismatch at a time: on a region with nothing of the
// template's colours every bound is high, and the first position scored
// settles it.
std::optional<Match> closest_by_bound(ColourSearch& search, ClassMaps& maps, const Area& area, int counted,
                                      double floor) {
  search.attach_maps(maps);
  maps.ensure_rows(area.height);
  const ScanGrid& g = search.grid();
  const PositionFilter& f = search.filter();
  const int px = g.positions_x, py = g.positions_y;
  // 254 steps of at most 4 pixels each fit 16 bits.
  std::vector<std::uint16_t> bound(std::size_t(px) * std::size_t(py), 0);
  for (int y = 0; y < py; ++y) {
    std::uint16_t* out = bound.data() + std::size_t(y) * std::size_t(px);
    for (const FilterStep& step : f.steps) {
      const std::uint8_t* in = f.maps[step.map] + step.offset + std::ptrdiff_t(y) * g.map_stride;
      for (int x = 0; x < px; ++x) out[x] = std::uint16_t(out[x] + in[x]);
    }
  }
  const int most = int(std::floor(mismatch_allowance(floor, counted)));
  // Positions by bound, each bound's in reading order (a counting sort).
  std::vector<std::uint32_t> first(std::size_t(most) + 2, 0);
  for (std::uint16_t b : bound)
    if (b <= most) ++first[std::size_t(b) + 1];
  for (std::size_t b = 1; b < first.size(); ++b) first[b] += first[b - 1];
  std::vector<std::uint32_t> order(first.back());
  {
    std::vector<std::uint32_t> next(first.begin(), first.end() - 1);
    for (std::uint32_t i = 0; i < bound.size(); ++i)
      if (bound[i] <= most) order[next[bound[i]]++] = i;
  }
  std::optional<Match> best;
  int best_misses = most;  // what a position may have and still count
  for (int b = 0; b <= best_misses; ++b) {
    for (std::uint32_t k = first[std::size_t(b)]; k < first[std::size_t(b) + 1]; ++k) {
      const int x = int(order[k] % std::uint32_t(px)), y = int(order[k] / std::uint32_t(px));
      // A tie wins only earlier in reading order, and this bound's list is in reading order.
      if (best && b == best_misses && (y > best->y || (y == best->y && x > best->x))) break;
      const int m = search.misses(x, y, best_misses);
      if (m > best_misses) continue;
      if (!best || m < best_misses || y < best->y || (y == best->y && x < best->x)) {
        best = Match{x, y, Score{m, counted}};
        best_misses = m;
      }
    }
  }
  return best;
}

// The template's best position at or above similarity `floor` (ties: reading
// order), by the widening of match_scan.h; nothing when none comes that close.
std::optional<Match> closest_colour(const ImageView& frame, const Area& area, const ColourTemplate& t, ClassMaps& maps,
                                    double floor) {
  for (double step : near_miss_steps(floor)) {
    ColourSearch search(frame, area, t, step);
    search.build_filter(maps);
    if (!search.filtered()) return closest_by_bound(search, maps, area, int(t.counted.size()), floor);
    maps.ensure_rows(area.height);
    // A position with fewer mismatches has fewer certain ones too.
    auto to_beat = [](const Score& s) { return s.mismatches - 1; };
    if (auto m = best_match(search.grid(), search.filter(), search, to_beat)) return m;
  }
  return std::nullopt;
}

// The frame as a delta-colour pattern prepared for a spread sees it.
BinaryScreen spread_screen(const ImageView& frame, const Area& area, const ColourTarget& colour,
                           const SpreadPattern& at_spread) {
  BinaryScreen s = make_binary_screen(frame, area, at_spread.screen_colour);
  if (at_spread.blend > 0) add_blended_ink(s, frame, colour, at_spread.blend);
  return s;
}

}  // namespace

std::string reference_size_refusal(int width, int height) {
  if (width <= kMaxReferenceSide && height <= kMaxReferenceSide &&
      static_cast<long long>(width) * height <= kMaxReferencePixels)
    return {};
  return "reference image " + std::to_string(width) + " x " + std::to_string(height) +
         " is larger than any game frame (at most " + std::to_string(kMaxReferenceSide) + " pixels a side and " +
         std::to_string(kMaxReferencePixels) + " pixels)";
}

std::shared_ptr<const ColourTemplate> PreparedImage::colour_at(const Spread& spread) const {
  std::lock_guard lock(spread_mu_);
  if (!at_spread_ || spread_ != spread) {
    at_spread_ = std::make_shared<const ColourTemplate>(prepare_colour_template(image.view(), spread));
    spread_ = spread;
  }
  return at_spread_;
}

std::shared_ptr<const SpreadPattern> PreparedImage::pattern_at(const ColourTarget& colour, const Spread& spread) const {
  std::lock_guard lock(spread_mu_);
  if (!pattern_ || pattern_spread_ != spread || pattern_colour_ != colour) {
    pattern_ = std::make_shared<const SpreadPattern>(make_spread_pattern(image.view(), colour, spread));
    pattern_spread_ = spread;
    pattern_colour_ = colour;
  }
  return pattern_;
}

std::shared_ptr<const PreparedImage> prepare_image(Image image) {
  if (!reference_size_refusal(image.width(), image.height()).empty()) return nullptr;
  auto p = std::make_shared<PreparedImage>();
  p->colour = prepare_colour_template(image.view());
  p->image = std::move(image);
  return p;
}

FindResult find_image(const ImageView& frame, const Region& region, std::span<const PreparedImage* const> templates,
                      std::string_view delta_colour, double similarity) {
  if (delta_colour.empty()) return find_image(frame, region, templates, std::nullopt, similarity);
  const auto colour = parse_colour_text(delta_colour);
  if (!colour) return {};
  return find_image(frame, region, templates, colour, similarity);
}

FindResult find_image(const ImageView& frame, const Region& region, std::span<const PreparedImage* const> templates,
                      const std::optional<ColourTarget>& colour, double similarity, const Spread& spread) {
  if (frame.empty() || std::isnan(similarity)) return {};
  similarity = clamp_similarity(similarity);
  const Area area = clip_region(region, frame.width, frame.height);
  if (area.width <= 0) return {};

  if (!colour) return find_colour_templates(frame, area, templates, similarity, spread);
  std::optional<BinaryScreen> screen;  // built once, only if some template fits
  ColourTarget screen_colour;          // what it was built through, at a spread
  double screen_blend = 0;
  for (std::size_t i = 0; i < templates.size(); ++i) {
    if (!templates[i] || !area.fits(templates[i]->image.width(), templates[i]->image.height())) continue;
    // Brought back from another scale: the pattern prepared for the spread,
    // and the screen seen through its colour widened towards the caption's
    // own surroundings.
    const auto at_spread = spread.none() ? nullptr : templates[i]->pattern_at(*colour, spread);
    const BinaryPattern own = at_spread ? BinaryPattern{} : make_binary_pattern(templates[i]->image.view(), *colour);
    const BinaryPattern& pattern = at_spread ? at_spread->pattern : own;
    if (pattern.empty()) continue;
    // Judged at its own samples, a pixel is ink only in the widened colour:
    // the patterns know which blends reach it.
    const bool phased =
        at_spread && !at_spread->phased.empty() && phases_fit(*spread.phases, frame.width, frame.height);
    const double blend = !at_spread || phased ? 0 : at_spread->blend;
    if (at_spread && (!screen || screen_colour != at_spread->screen_colour || screen_blend != blend)) {
      screen.reset();
      screen = phased ? make_binary_screen(frame, area, at_spread->screen_colour)
                      : spread_screen(frame, area, *colour, *at_spread);
      screen_colour = at_spread->screen_colour;
      screen_blend = blend;
    }
    if (!screen) screen = make_binary_screen(frame, area, *colour);
    std::optional<FindResult> r;
    auto first = [&](const Match& m) {
      r = FindResult{int(i), area.x + m.x, area.y + m.y};
      return false;
    };
    if (phased)
      PhasedSearch(at_spread->phased, *spread.phases, *screen, similarity).scan(first);
    else
      BinarySearch(pattern, *screen, similarity).scan(first);
    if (r) return *r;
  }
  return {};
}

NearMiss closest_image(const ImageView& frame, const Region& region, std::span<const PreparedImage* const> templates,
                       std::string_view delta_colour, const Spread& spread) {
  NearMiss best;
  if (frame.empty()) return best;
  const Area area = clip_region(region, frame.width, frame.height);
  if (area.width <= 0) return best;
  std::optional<ColourTarget> colour;
  if (!delta_colour.empty() && !(colour = parse_colour_text(delta_colour))) return best;
  std::size_t most = 0;
  for (const PreparedImage* t : templates) most += t ? 2 * t->colour.classes.size() : 0;
  std::optional<ClassMaps> maps;        // built once, shared by the templates and steps
  std::optional<BinaryScreen> screen;  // likewise, with a delta colour
  for (std::size_t i = 0; i < templates.size(); ++i) {
    if (!templates[i]) continue;
    // A later template must come closer than the earlier ones to count, so
    // its search need not widen below them.
    const double floor = best.index < 0 ? 0.0 : best.similarity;
    std::optional<Match> m;
    if (!colour) {
      const auto at_spread = spread.none() ? nullptr : templates[i]->colour_at(spread);
      const ColourTemplate& t = at_spread ? *at_spread : templates[i]->colour;
      if (t.counted.empty() || !area.fits(t.width, t.height)) continue;
      if (!maps) maps.emplace(frame, area, most);
      m = closest_colour(frame, area, t, *maps, floor);
    } else {
      if (!area.fits(templates[i]->image.width(), templates[i]->image.height())) continue;
      const auto at_spread = spread.none() ? nullptr : templates[i]->pattern_at(*colour, spread);
      const BinaryPattern own = at_spread ? BinaryPattern{} : make_binary_pattern(templates[i]->image.view(), *colour);
      const BinaryPattern& pattern = at_spread ? at_spread->pattern : own;
      if (pattern.empty()) continue;
      if (at_spread) screen.reset();
      if (!screen)
        screen = at_spread ? spread_screen(frame, area, *colour, *at_spread) : make_binary_screen(frame, area, *colour);
      m = closest_binary(pattern, *screen, floor);
    }
    if (!m) continue;
    const double s = similarity_of(m->score);
    if (best.index < 0 || s > best.similarity) best = {int(i), area.x + m->x, area.y + m->y, s};
  }
  return best;
}

}  // namespace vxmr::scan
