#include "scan/match_scan.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace vxmr::scan {

int filter_budget(double allowed_mismatches, std::size_t weight) {
  if (!(allowed_mismatches >= 0)) return 0;  // nothing may mismatch (also NaN: nothing passes anyway)
  const double b = std::floor(allowed_mismatches);
  // Byte counters saturate at 255; and steps that count n pixels in all can
  // only reject when n > budget.
  if (b >= double(kMaxFilterSteps) || b >= double(weight)) return -1;
  return int(b);
}

namespace {

bool earlier(int x1, int y1, int x2, int y2) { return y1 < y2 || (y1 == y2 && x1 < x2); }

// Flood over 8-connected passing positions from a passing seed; returns the best.
Match resolve_cluster(const ScanGrid& g, const PositionEvaluator& eval, int sx, int sy, Score seed,
                      VisitedPositions& visited) {
  Match best{sx, sy, seed};
  std::vector<std::pair<int, int>> todo{{sx, sy}};
  visited.insert(sx, sy);
  while (!todo.empty()) {
    auto [cx, cy] = todo.back();
    todo.pop_back();
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int x = cx + dx, y = cy + dy;
        if (x < 0 || y < 0 || x >= g.positions_x || y >= g.positions_y) continue;
        // Failing positions too: they would fail again in the main scan.
        if (!visited.insert(x, y)) continue;
        Score s;
        if (!eval.evaluate(x, y, &s)) continue;
        todo.push_back({x, y});
        if (more_similar(s, best.score) ||
            (!more_similar(best.score, s) && earlier(x, y, best.x, best.y)))
          best = {x, y, s};
      }
    }
  }
  return best;
}

}  // namespace

RowScan::RowScan(const ScanGrid& g, const PositionFilter& filter, const PositionEvaluator& eval)
    : grid_(&g),
      filter_(&filter),
      eval_(&eval),
      filtered_(filter.budget >= 0 && !filter.steps.empty()),
      budget_(filter.budget),
      visited_(g.positions_x, g.positions_y) {
  if (rows() == 0) return;
  if (filtered_) {
    steps_ = filter.steps;
    for (const FilterStep& s : steps_) step_.push_back(filter.maps[s.map] + s.offset);
    first_check_ = first_filter_check(steps_.data(), int(steps_.size()), budget_);
  }
  const int words = (g.positions_x + 31) / 32;
  keep_.assign(std::size_t(words), ~0u);
  if (g.positions_x % 32) keep_.back() = (std::uint32_t(1) << (g.positions_x % 32)) - 1;
}

void RowScan::tighten(int budget) {
  if (!filtered_ || budget >= budget_) return;
  budget_ = budget;
  first_check_ = first_filter_check(steps_.data(), int(steps_.size()), budget_);
}

void RowScan::order_steps(std::span<const double> adds) {
  if (!filtered_) return;
  // Stable: steps that add alike keep the order they were given in, spread
  // over the pattern. A step adds what its map adds, and a list's templates
  // read a few maps between them, so the steps are placed by their map's
  // rank among the few values (a counting sort): a comparison sort of
  // hundreds of steps, every few rows for each template, cost a list of four
  // a tenth of its search.
  const std::size_t maps = adds.size();
  order_.values.assign(adds.begin(), adds.end());
  order_.values.push_back(0.0);  // a step of a map without a value adds nothing
  std::sort(order_.values.begin(), order_.values.end(), std::greater<>());
  order_.values.erase(std::unique(order_.values.begin(), order_.values.end()), order_.values.end());
  auto rank_of = [&](double v) {
    return std::size_t(std::lower_bound(order_.values.begin(), order_.values.end(), v, std::greater<>()) -
                       order_.values.begin());
  };
  order_.rank.resize(maps + 1);
  for (std::size_t m = 0; m < maps; ++m) order_.rank[m] = rank_of(adds[m]);
  order_.rank[maps] = rank_of(0.0);
  order_.start.assign(order_.values.size() + 1, 0);
  auto rank = [&](const FilterStep& st) { return order_.rank[std::min<std::size_t>(st.map, maps)]; };
  for (const FilterStep& st : steps_) ++order_.start[rank(st) + 1];
  for (std::size_t r = 1; r < order_.start.size(); ++r) order_.start[r] += order_.start[r - 1];
  order_.steps.resize(steps_.size());
  for (const FilterStep& st : steps_) order_.steps[order_.start[rank(st)]++] = st;
  steps_.swap(order_.steps);
  for (std::size_t i = 0; i < steps_.size(); ++i) step_[i] = filter_->maps[steps_[i].map] + steps_[i].offset;
  first_check_ = first_filter_check(steps_.data(), int(steps_.size()), budget_);
}

void RowScan::filter(int y) {
  if (filtered_)
    filter_row(step_.data(), int(step_.size()), budget_, std::ptrdiff_t(y) * grid_->map_stride, grid_->positions_x,
               keep_.data(), first_check_);
}

bool RowScan::scan_row(int y, const std::function<bool(const Match&)>& on_match) {
  const ScanGrid& g = *grid_;
  filter(y);
  for (std::size_t w = 0; w < keep_.size(); ++w) {
    for (std::uint32_t bits = keep_[w]; bits; bits &= bits - 1) {
      const int x = 32 * int(w) + std::countr_zero(bits);
      if (visited_.contains(x, y)) continue;
      Score s;
      if (!eval_->evaluate(x, y, &s)) continue;
      if (!on_match(resolve_cluster(g, *eval_, x, y, s, visited_))) return false;
    }
  }
  return true;
}

bool RowScan::pass_row(int y, const std::function<bool(const Match&)>& on_pass) {
  filter(y);
  for (std::size_t w = 0; w < keep_.size(); ++w) {
    for (std::uint32_t bits = keep_[w]; bits; bits &= bits - 1) {
      const int x = 32 * int(w) + std::countr_zero(bits);
      Score s;
      if (eval_->evaluate(x, y, &s) && !on_pass(Match{x, y, s})) return false;
    }
  }
  return true;
}

void scan_matches(const ScanGrid& g, const PositionFilter& filter, const PositionEvaluator& eval,
                  const std::function<bool(const Match&)>& on_match) {
  RowScan scan(g, filter, eval);
  for (int y = 0; y < scan.rows(); ++y)
    if (!scan.scan_row(y, on_match)) return;
}

std::optional<Match> best_match(const ScanGrid& g, const PositionFilter& filter, const PositionEvaluator& eval,
                                const std::function<int(const Score&)>& to_beat) {
  std::optional<Match> best;
  bool unbeatable = false;
  RowScan scan(g, filter, eval);
  for (int y = 0; y < scan.rows() && !unbeatable; ++y)
    scan.pass_row(y, [&](const Match& m) {
      // Reading order: a later position must be strictly better.
      if (best && !more_similar(m.score, best->score)) return true;
      best = m;
      const int budget = to_beat ? to_beat(m.score) : 0;
      unbeatable = m.score.mismatches == 0 || budget < 0;
      if (to_beat && !unbeatable) scan.tighten(budget);
      return !unbeatable;
    });
  return best;
}

std::optional<Match> first_passing(const ScanGrid& g, const PositionFilter& filter, const PositionEvaluator& eval) {
  std::optional<Match> first;
  RowScan scan(g, filter, eval);
  for (int y = 0; y < scan.rows() && !first; ++y)
    scan.pass_row(y, [&](const Match& m) {
      first = m;
      return false;
    });
  return first;
}

std::vector<double> near_miss_steps(double floor) {
  std::vector<double> steps;
  for (double s : kNearMissSimilarities)
    if (s > floor) steps.push_back(s);
  steps.push_back(floor > 0 ? floor : 0.0);
  return steps;
}

}  // namespace vxmr::scan
