// Two-colour patterns: a dictionary glyph, or a reference image seen through a
// colour text ("ink" = pixels of that colour), compared with the screen seen
// through the same colour text.
//
// Which pixels count: the union of the pattern's ink, a one-pixel rim of
// background around that ink, and the screen's ink inside the pattern's box.
// A pixel agrees when both are ink or both are not. So a different character
// of similar weight disagrees wherever either has a stroke the other lacks,
// extra screen ink anywhere in the box counts against the match, and wide
// blank margins (which agree trivially) do not dilute the score.
//
// A pattern may carry a margin of one pixel: the ring just outside its box is
// then part of what is compared (rim, and screen ink there counts against the
// match). Dictionary glyphs are trimmed to their ink and use it, so that "十"
// is not found inside "王", whose bars lie just above and below the box.
// Outside the search region the screen counts as blank.
//
// Two-sided patterns (text entries of dictionary version 2, which may carry
// anti-aliased edges) are judged on two shares instead of one, and a position
// passes only when both reach the similarity:
//  - present: the pattern's ink that has screen ink under it, of all its ink;
//  - explained: the screen ink in the box (ring included) that lies on the
//    pattern's ink, of all the screen ink in the box except what lies on the
//    pattern's edge cells.
// Edge cells (pixels the glyph covers only partly, which match the colour on
// one background and not on another) decide nothing. So a text with half of
// it missing fails on "present" however much blank panel agrees around it,
// and a text with strokes of its own where the pattern has none fails on
// "explained". "Present" must hold in every part of the text too: the box is
// cut into parts about as wide as it is tall (a character of CJK text each),
// and each part's ink must be present at the similarity, so that one
// character changed among several (青铜矿 on 黄铜矿) cannot pass on the
// strength of the others. The score reported is the weakest of the shares.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "scan/byte_map.h"
#include "scan/colour_text.h"
#include "scan/image.h"
#include "scan/match_scan.h"
#include "scan/scratch_pool.h"
#include "scan/search_types.h"

namespace vxmr::scan {

struct PixelOffset {
  std::int16_t x = 0, y = 0;
};

struct BinaryPattern {
  int width = 0;   // the box; a match position is its top-left corner
  int height = 0;
  int margin = 0;  // width of the ring around the box that is compared too (none, or one pixel)
  bool two_sided = false;
  // Two-sided: the screen must also be clear of ink on all but (1 - the
  // similarity) of the background (halo) pixels, not only in proportion to
  // the ink. A dense caption whose ink and edges fill most of its box would
  // otherwise pass on any patch of solid ink.
  bool clear_background = false;
  // Offsets from the top-left of the box grown by the margin (never negative).
  std::vector<PixelOffset> ink;   // in spread order
  // In spread order. One-sided: the non-ink pixels 8-adjacent to ink (the
  // rim). Two-sided: every pixel of the grown box that is neither ink nor
  // edge (where screen ink is not explained).
  std::vector<PixelOffset> halo;
  // Two-sided: the part of the box each ink pixel lies in (parallel to ink),
  // and how much ink each part holds.
  std::vector<std::uint8_t> ink_part;
  std::vector<int> part_ink;

  bool empty() const { return ink.empty(); }
  int base_count() const { return int(ink.size() + halo.size()); }
};

// From a width x height mask (non-zero = ink), rows top to bottom.
BinaryPattern make_binary_pattern(int width, int height, const std::uint8_t* mask, int margin = 0);
// Two-sided, from width x height cells (kInkCell, kEdgeCell, anything else
// background), rows top to bottom. Without `side_ring`, the margin is only
// above and below the box: a character of a text composed from single
// characters has its neighbours' strokes close left and right of it.
constexpr std::uint8_t kInkCell = 1;
constexpr int kMaxTextParts = 32;
constexpr std::uint8_t kEdgeCell = 2;
BinaryPattern make_two_sided_pattern(int width, int height, const std::uint8_t* cells, int margin = 0,
                                     bool side_ring = true);
// The same with a margin of one pixel whose cells are given too: `cells`
// is (width + 2) x (height + 2), the box's cells inside a ring of its own
// (edge cells there decide nothing, as inside).
BinaryPattern make_ringed_pattern(int width, int height, const std::uint8_t* cells, bool side_ring = true);
// From an image: ink where the pixel matches the colour text.
BinaryPattern make_binary_pattern(const ImageView& image, const ColourTarget& colour);
// The screen inside the clipped region, seen through one colour text, with a
// border of kScreenBorder blank pixels around it (room for pattern margins).
// Its two maps are scratch lent for the screen's lifetime (see scratch_pool.h):
// a fresh megabyte map for every search costs more in page faults than the
// search.
constexpr int kScreenBorder = 1;
struct BinaryScreen {
  Area area;
  ScratchMaps scratch;  // holds the maps
  double ink_share = 0;  // of the region's pixels

  // Set where the frame pixel matches; map (x + 1, y + 1) is region (x, y).
  const ByteMap& ink() const { return scratch.maps()[0]; }
  // Set where it does not.
  const ByteMap& not_ink() const { return scratch.maps()[1]; }
  // Mostly ink (a wide colour tolerance): there nearly every pattern ink
  // pixel agrees, and only what must stay clear tells positions apart.
  bool mostly_ink() const { return ink_share > 0.5; }
};

BinaryScreen make_binary_screen(const ImageView& frame, const Area& area, const ColourTarget& colour);
// The screen of a frame brought back from another scale, where a pixel of
// the colour may have taken up to `most` (0 to 1) of a neighbour's colour:
// ink where the pixel matches the colour, or is such a blend of it with one
// of its eight neighbours. A plain panel of a colour that a blend with
// something else could show is not ink: its neighbours are only itself.
// `reach`: how far off the neighbour may lie (1: the eight around it).
BinaryScreen make_blended_screen(const ImageView& frame, const Area& area, const ColourTarget& colour, double most,
                                 int reach = 1);
// Adds to a screen made through another colour the pixels that are
// `colour` blended that far with a neighbour.
void add_blended_ink(BinaryScreen& screen, const ImageView& frame, const ColourTarget& colour, double most);

// The score at a position without screen ink in or around the box: all of
// the pattern's ink missed, nothing else counted (two-sided: nothing present).
inline Score blank_score(const BinaryPattern& p) {
  return p.two_sided ? Score{int(p.ink.size()), int(p.ink.size())} : Score{int(p.ink.size()), p.base_count()};
}

// Scans one pattern over one screen (the shared scan of match_scan.h); match
// positions are region-local.
class BinarySearch final : public PositionEvaluator {
 public:
  BinarySearch(const BinaryPattern& pattern, const BinaryScreen& screen, double similarity);
  // Passes the positions strictly more similar than blank_score(pattern).
  struct BeyondBlank {};
  BinarySearch(const BinaryPattern& pattern, const BinaryScreen& screen, BeyondBlank);

  bool evaluate(int x, int y, Score* score) const override;
  void scan(const std::function<bool(const Match&)>& on_match) const;
  // The best passing position, or the first in reading order (see match_scan.h).
  std::optional<Match> best_match() const;
  std::optional<Match> first_passing() const;
  // False when the filter can reject no position at this similarity.
  bool filtered() const { return filter_.budget >= 0 && !filter_.steps.empty(); }
  // Two-sided: what a position may miss of the pattern's ink, and how much
  // screen ink it may have off ink and edge, and still pass.
  double missed_limit() const { return missed_limit_; }
  double stray_limit() const { return stray_limit_; }
  // Two-sided: how the pattern agrees with the screen at a position.
  struct Agreement {
    int hits = 0;        // pattern ink with screen ink under it
    double shares = 0;   // of the ink present, plus of the box's screen ink explained (0 to 2)
  };
  Agreement agreement(int x, int y) const;

 private:
  BinarySearch(const BinaryPattern& pattern, const BinaryScreen& screen, double similarity, bool beyond_blank);
  void prepare_two_sided();
  bool evaluate_two_sided(const std::uint8_t* base, Score* score) const;
  // The least present part's share at a position (two-sided, several parts).
  Score weakest_part(const std::uint8_t* base) const;
  Score score_from(int x, int y, int ink_hits, int halo_hits) const;
  bool searchable() const { return grid_.positions_x > 0 && sim_ == sim_; }

  const BinaryPattern& p_;
  const BinaryScreen& s_;
  double sim_;
  bool beyond_blank_ = false;
  ScanGrid grid_;
  PositionFilter filter_;
  // Early exit: any passing position has mismatches * sim <= (1 - sim) * base_count,
  // because the screen ink outside ink and rim adds as much to the count as to
  // the mismatches. Partial mismatch counts above this bound cannot pass.
  double early_limit_ = 0;
  // Two-sided: the most ink a passing position may miss, and the most screen
  // ink it may have off ink and edge (with every ink pixel hit; the exact
  // bound shrinks with the hits).
  double missed_limit_ = 0;
  double stray_limit_ = 0;
  std::ptrdiff_t origin_ = 0;
  // Check the rim before the ink when the screen is mostly ink (a wide colour
  // tolerance): there, ink pixels nearly always agree and only the rim tells
  // positions apart.
  bool rim_first_ = false;
};

// The pattern's best position on the screen at or above similarity `floor`
// (ties: reading order), by the widening of match_scan.h; nothing when no
// position comes that close.
std::optional<Match> closest_binary(const BinaryPattern& pattern, const BinaryScreen& screen, double floor = 0);

}  // namespace vxmr::scan
