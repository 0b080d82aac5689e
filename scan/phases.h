// Judging a position at its own samples. Beyond the spread that searches
// allow for blindly, a frame brought back from another scale carries its
// phases (game_scale.h): where the browser sampled the game for each column
// and row. A reference placed at a position then shows as the reference
// itself sampled at those offsets, which a search can work out exactly:
//  - an image without a delta colour: each counted pixel's colour is the
//    reference's, blended bilinearly at its offsets (sample_at), within
//    kSampledTolerance; the colours widened for every blend only filter;
//  - a text's glyph: for each bin of positions (kPhaseBins across and down),
//    a two-sided pattern whose cells are ink where every offset of the bin
//    leaves enough of the glyph's coverage for the screen to show ink,
//    background where none leaves enough to show any, an edge (deciding
//    nothing) between; each position is judged by its bin's pattern.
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

namespace vxmr::scan {

// The browser blends in 8-bit steps and the capture may round again.
inline constexpr int kSampleRounding = 2;
inline constexpr Argb kSampledTolerance = Argb(kPixelTolerance + kSampleRounding) * 0x010101u;

// `image` at (x, y) blended bilinearly from the four pixels around, its
// edge pixels repeating outwards.
Argb sample_at(const ImageView& image, float x, float y);

// The pixels at `p`, right of it, below it and below right blended as the
// browser blends them: `wx` / 256 of the right ones, `wy` / 256 of the
// lower ones, in 8-bit steps.
inline Argb blend_four(const Argb* p, std::ptrdiff_t stride, std::uint32_t wx, std::uint32_t wy) {
  auto lerp = [](Argb a, Argb b, std::uint32_t w) {
    const std::uint32_t v = 256 - w;
    const std::uint32_t rb = (((a & 0xff00ffu) * v + (b & 0xff00ffu) * w + 0x800080u) >> 8) & 0xff00ffu;
    const std::uint32_t g = ((((a >> 8) & 0xffu) * v + ((b >> 8) & 0xffu) * w + 0x80u) >> 8) & 0xffu;
    return rb | (g << 8);
  };
  return lerp(lerp(p[0], p[1], wx), lerp(p[stride], p[stride + 1], wx), wy);
}

// The lowest and highest of each channel (blue, green, red) that pixel
// (x, y) of `image` shows at the offsets of bin (bin_x, bin_y).
void sampled_band(const ImageView& image, int x, int y, const Phases& phases, int bin_x, int bin_y, int lo[3],
                  int hi[3]);

// Whether a frame of this size is the one whose phases these are.
bool phases_fit(const Phases& phases, int width, int height);

// A glyph's patterns per bin of positions (index: bin down * kPhaseBins +
// bin across), for a screen that takes the colour blended up to `blend`
// with a neighbour as ink (make_blended_screen). Empty for a glyph that
// these phases cannot judge (version 1, or larger than kMostPhasedExtent).
PhasedPatterns phased_glyph(const Glyph& glyph, const Phases& phases, double blend, bool in_line);

// Whether the frame's pixels where glyph `g` would lie with its top-left
// corner at (x, y) (frame coordinates) are the glyph as the browser sampled
// it there: each pixel the blend, at its own offsets, of the glyph's ink in
// `colour` and the background its clear pixels show, in every part of the
// box at the similarity. A pattern sees only which pixels are ink; this sees
// how much: a one-pixel stroke sampled a pixel off shows as a quarter of its
// colour, too faint for ink, yet plainly not the background. Pixels that a
// cell of unknown coverage (an edge, or a neighbour's side of a character
// in a line) reaches decide nothing, and where the clear pixels show no one
// background (text over a scene), nothing can be told: true. Each pixel's
// background is the clear pixels' near it (a translucent panel lets a scene
// show through, one colour under one character and another under the
// next), and a clear pixel that shows neither it nor a blend towards the
// ink is the scene and decides nothing.
bool glyph_holds_at_samples(const ImageView& frame, const Glyph& g, bool in_line, const Phases& phases, int x, int y,
                            const ColourTarget& colour, double similarity);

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
