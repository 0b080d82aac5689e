// Patterns for a frame brought back from another scale: a reference seen
// through a colour whose blends the browser's resampling may have widened.
// The words (spread, phases, blends, samples) are told once, with a picture,
// in docs/zoom.md.
#pragma once

#include <cstdint>
#include <vector>

#include "scan/binary_pattern.h"
#include "scan/colour_text.h"
#include "scan/game_scale.h"
#include "scan/image.h"

namespace vxmr::scan {

// With phases, one two-sided pattern for each bin of positions, its cells
// judged at the offsets of that bin alone (phases.h); a search judges each
// position by its bin's pattern.
struct PhasedPatterns {
  std::vector<BinaryPattern> by_bin;  // bin down * kPhaseBins + bin across
  int width = 0, height = 0;
  // The cells of the box grown by the patterns' margin (the same for every
  // bin) that some bin's pattern takes as ink, and those that some bin's
  // pattern asks to be clear of ink: each with the bins that do (bit b for
  // bin b), the most widely shared first. What a search's filter is chosen
  // from (phases.h), once for the patterns rather than at every search.
  struct BinCell {
    std::uint32_t cell;  // y * (width + 2 * margin) + x
    std::uint64_t bins;
  };
  int margin = 0;
  std::vector<BinCell> ink_cells, clear_cells;
  bool empty() const { return by_bin.empty(); }
};
static_assert(kPhaseBins * kPhaseBins <= 64, "a cell's bins are the bits of one word");
// Fills the patterns' margin, ink_cells and clear_cells once by_bin is complete.
void index_bins(PhasedPatterns& patterns);

// A reference seen through a colour, for a frame brought back with
// `spread`. A caption's pixel may there have taken up to the spread of its
// neighbours, which are its own background: the screen is seen through the
// colour widened towards that background's channels (the pixels up to two
// from the ink), no further, so that a light button's face stays apart from
// a dark caption's blend (`screen_colour`). Two-sided: ink where the
// reference matches the colour, edge where it matches only the widened one
// (its rim, which the blend may or may not turn into ink).
//
// A caption of one exact colour whose strokes are all too thin for such a
// screen to be sure of any (1-pixel strokes near 110 %, on a face close to
// the colour) would be lost to it: there the screen takes the colour
// blended with a neighbour as ink too (`blend`, 0 for none), and the
// reference's background that such a blend may reach decides nothing.
//
// With phases, `phased` holds the patterns per bin as well.
struct SpreadPattern {
  BinaryPattern pattern;
  ColourTarget screen_colour;
  double blend = 0;
  PhasedPatterns phased;
};
SpreadPattern make_spread_pattern(const ImageView& image, const ColourTarget& colour, const Spread& spread);
// Cells of a pattern at a spread (kInkCell, kEdgeCell, background) without
// certain ink (thin strokes at a wide spread): the reference's own `ink` is
// taken as ink again, so that the pattern still asks for the caption rather
// than for nothing. True if it had to.
bool keep_ink_certain(std::vector<std::uint8_t>& cells, const std::vector<std::uint8_t>& ink);

}  // namespace vxmr::scan
