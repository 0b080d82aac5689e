// The scan every search shares: positions in reading order, a cheap filter
// first, an exact check of what survives, and clusters resolved to their best
// position.
//
// Around one true match several neighbouring positions usually pass as well
// (a pixel off, the similarity drops a little). The matches are taken in the
// order a reader meets them: the first passing position in reading order (top
// row first, then left to right) starts a match, the passing positions
// 8-connected to it belong to the same match, and the match is reported at its
// best-scoring position (ties: the earliest in reading order). Later passing
// positions that are not part of an earlier match start the next one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "scan/kernels.h"
#include "scan/search_types.h"

namespace vxmr::scan {

// Exact check of one position (region-local coordinates of the pattern's top-left).
class PositionEvaluator {
 public:
  virtual ~PositionEvaluator() = default;
  // True when the position passes; then *score is exact. May give up early on
  // a failing position, leaving *score partial.
  virtual bool evaluate(int x, int y, Score* score) const = 0;
};

// The filter: maps sharing one stride and the steps that read them. A position
// survives when its summed step bytes (each 1 = a certain mismatch) stay within
// budget. budget < 0: no filter, every position goes to the exact check.
struct PositionFilter {
  std::vector<const std::uint8_t*> maps;
  std::vector<FilterStep> steps;
  int budget = -1;
};

struct ScanGrid {
  int positions_x = 0;  // region width - pattern width + 1
  int positions_y = 0;
  std::ptrdiff_t map_stride = 0;
};

struct Match {
  int x = 0, y = 0;  // region-local
  Score score;
};

// Calls on_match for each match in reading order until it returns false.
void scan_matches(const ScanGrid& grid, const PositionFilter& filter, const PositionEvaluator& eval,
                  const std::function<bool(const Match&)>& on_match);

// Positions a match's cluster has taken, or found failing next to one: a bit
// per position, kept only for the rows a cluster has touched. A grid-sized
// array made at the first match cost a megabyte allocation per search, which
// the Windows heap gives back to the system at once and faults in again the
// next time (a search that found something ran several times slower there).
class VisitedPositions {
 public:
  VisitedPositions(int width, int height) : words_((std::size_t(width > 0 ? width : 0) + 63) / 64), height_(height > 0 ? height : 0) {}
  bool contains(int x, int y) const {
    if (rows_.empty() || rows_[std::size_t(y)].empty()) return false;
    return (rows_[std::size_t(y)][std::size_t(x) / 64] >> (std::size_t(x) % 64)) & 1;
  }
  // False when it was there already.
  bool insert(int x, int y) {
    if (rows_.empty()) rows_.resize(std::size_t(height_));
    auto& row = rows_[std::size_t(y)];
    if (row.empty()) row.assign(words_, 0);
    std::uint64_t& w = row[std::size_t(x) / 64];
    const std::uint64_t bit = std::uint64_t(1) << (std::size_t(x) % 64);
    if (w & bit) return false;
    w |= bit;
    return true;
  }

 private:
  std::size_t words_;
  int height_;
  std::vector<std::vector<std::uint64_t>> rows_;  // made at the first insert
};

// The same scan one position row at a time, so that the patterns of a list
// can share one pass over the frame (and the filter's maps be built just
// ahead of it). Grid, filter and evaluator must outlive the scan.
class RowScan {
 public:
  RowScan(const ScanGrid& grid, const PositionFilter& filter, const PositionEvaluator& eval);
  // Scans position row y (rows in increasing order, from 0): on_match for each
  // match starting on it until on_match returns false, and then false.
  bool scan_row(int y, const std::function<bool(const Match&)>& on_match);
  // Position row y without clusters: on_pass for each passing position in
  // turn until it returns false, and then false.
  bool pass_row(int y, const std::function<bool(const Match&)>& on_pass);
  // Lowers the filter's budget (0 <= budget) for the rows still to come.
  void tighten(int budget);
  // Puts the steps that add the most first, for the rows still to come:
  // adds[m] is what a step reading map m adds on average, as seen on the
  // rows filled so far. A position is then over budget after fewer steps;
  // what the filter lets through is the same in any order.
  void order_steps(std::span<const double> adds);
  // Rows of positions the grid has.
  int rows() const { return grid_->positions_y > 0 && grid_->positions_x > 0 ? grid_->positions_y : 0; }

 private:
  const ScanGrid* grid_;
  const PositionFilter* filter_;
  const PositionEvaluator* eval_;
  bool filtered_ = false;
  int budget_ = 0;
  int first_check_ = 0;
  std::vector<FilterStep> steps_;          // the filter's steps in the order they are added
  std::vector<const std::uint8_t*> step_;  // each step's map and offset, resolved once
  struct Ordering {  // order_steps' scratch, kept for its next call
    std::vector<double> values;       // the distinct adds, most first
    std::vector<std::size_t> rank;    // per map, its value's place in values
    std::vector<std::size_t> start;   // per rank, where its next step goes
    std::vector<FilterStep> steps;
  } order_;
  std::vector<std::uint32_t> keep_;
  VisitedPositions visited_;

  void filter(int y);  // keep_ = the positions of row y the filter lets through
};

// The best passing position of the grid (ties: reading order), or nothing
// when none passes. Every passing position is looked at, not only the best
// of each match: a later match's cluster may hold positions earlier in
// reading order than an earlier match's best. `to_beat`, when given, is the
// filter budget that lets through every position that may be more similar
// than a score found, or -1 when none can be: with it, a stretch of positions
// that all score alike is let through once, not position by position.
std::optional<Match> best_match(const ScanGrid& grid, const PositionFilter& filter, const PositionEvaluator& eval,
                                const std::function<int(const Score&)>& to_beat = {});

// The first passing position in reading order, or nothing.
std::optional<Match> first_passing(const ScanGrid& grid, const PositionFilter& filter, const PositionEvaluator& eval);

// How close a failed search came. Scoring every position in full took
// hundreds of times as long as the search; instead the search itself, filter
// and early exits included, runs at each of these similarities in turn,
// strictest first. At the first one that some position passes, the best
// passing position is the best of all: a position at least as similar passes
// too. So only positions within about a step of the best are scored in full.
// Where the byte-wide filter can no longer count the mismatches a step
// allows, each kind of search finishes in a way of its own (closest_colour,
// closest_binary).
inline constexpr double kNearMissSimilarities[] = {1.0, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1, 0.0};

// The similarities to look at when only positions at least `floor` similar
// matter (a list's earlier pattern has come that close already): those of
// kNearMissSimilarities above the floor, then the floor itself.
std::vector<double> near_miss_steps(double floor);

// Largest number of certain mismatches a filter may count before the position
// must fail, or -1 when the filter cannot reject anything at that budget:
// `weight` is how many pixels its steps count together.
int filter_budget(double allowed_mismatches, std::size_t weight);

// Maximum filter steps: the counters are bytes and saturate at 255.
constexpr std::size_t kMaxFilterSteps = 254;

}  // namespace vxmr::scan
