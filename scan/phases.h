// Judging a position at its own samples, where a frame brought back from
// below 100 % carries its phases (docs/zoom.md tells the words, with a
// picture): an image without a delta colour by each counted pixel against
// the reference blended at its offsets (sample_at) within
// kSampledTolerance, the colours widened for every blend only filtering; a
// text's glyph by the two-sided pattern of its position's bin (phased_glyph)
// and, where that passes, at its samples (sampled_glyph.h).
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "scan/binary_pattern.h"
#include "scan/colour_text.h"
#include "scan/dictionary.h"
#include "scan/game_scale.h"
#include "scan/image.h"
#include "scan/match_scan.h"
#include "scan/samples.h"
#include "scan/spread_pattern.h"

namespace vxmr::scan {

// A glyph's patterns per bin of positions (index: bin down * kPhaseBins +
// bin across), for a screen that takes the colour blended up to `blend`
// with a neighbour as ink (make_blended_screen). Empty for a glyph that
// these phases cannot judge (version 1, or larger than kMostPhasedExtent).
PhasedPatterns phased_glyph(const Glyph& glyph, const Phases& phases, double blend, bool in_line);

// One glyph's (or a reference's through a colour) search over a screen,
// each position judged by its bin's pattern and, for a glyph, where that
// passes, at its samples on the frame. Positions are region-local, as
// BinarySearch's.
class PhasedSearch final : public PositionEvaluator {
 public:
  struct Sampled {
    const ImageView& frame;
    const Glyph& glyph;
    bool in_line;
    ColourTarget colour;
  };
  PhasedSearch(const PhasedPatterns& patterns, const Phases& phases, const BinaryScreen& screen, double similarity,
               std::optional<Sampled> sampled = std::nullopt);
  bool evaluate(int x, int y, Score* score) const override;
  void scan(const std::function<bool(const Match&)>& on_match) const;
  // BinarySearch::agreement of the position's own bin's pattern (0 where
  // no pattern judges it).
  BinarySearch::Agreement agreement(int x, int y) const;

 private:
  void build_filter(const BinaryScreen& screen);
  int bin_at(int x, int y) const;  // of region-local position (x, y)

  const PhasedPatterns& patterns_;
  const Phases& phases_;
  Area area_;
  ScanGrid grid_;
  std::vector<std::optional<BinarySearch>> by_bin_;
  PositionFilter filter_;
  double similarity_;
  std::optional<Sampled> sampled_;
};

}  // namespace vxmr::scan
