// A reference image prepared for searching without a delta colour.
//
// Which pixels count. Background, when the four corners share one colour
// (within kPixelTolerance):
//  - that corner colour, and
//  - the face: the colour (within the tolerance) that covers the most of the
//    other pixels, if it covers at least a third of the image. A button cut
//    with its frame has frame-coloured corners and a face of another colour.
// Counted are the foreground (pixels of neither background colour) and a
// one-pixel rim of background around it (8-neighbours of foreground). So two
// buttons of one style differ in nearly all counted pixels when their
// captions differ, where plain counting would let the shared face and frame
// dominate and match at 0.9; and the rim keeps a blank patch of the
// caption's colour from matching the caption.
// Fallbacks: if nothing but background is left, the face is taken as
// foreground after all (a plain framed panel); if still nothing is left, or
// the corners disagree, every pixel counts.
//
// A counted pixel agrees when each channel of the screen pixel is within
// kPixelTolerance of the reference pixel. On a frame brought back from
// another scale (docs/zoom.md) a pixel may have taken up to the spread of
// its neighbours' colours: its colour is then the middle of every blend it
// can show, and its tolerance reaches each end of them, plus kPixelTolerance.
// Pixels inside a plain area keep their colour and tolerance; a caption's
// edges widen.
//
// At a spread the share must also hold in every part of what counts: its
// box is cut into parts about as wide as it is tall (a character of a CJK
// caption each). Widened edges accept so many blends that two captions
// differing in one character of three (青铜矿, 黄铜矿) agree on 0.84 to 0.92
// of their pixels at 110 to 125 %, and only the changed character tells
// them apart.
#pragma once

#include <cstdint>
#include <vector>

#include "scan/game_scale.h"
#include "scan/image.h"
#include "scan/kernels.h"
#include "scan/search_types.h"

namespace vxmr::scan {

struct TemplatePixel {
  std::int16_t x = 0, y = 0;
  Argb colour = 0;
  Argb tolerance = Argb(kPixelTolerance) * 0x010101u;  // per channel
};

// A colour class of the position filter: frame pixels outside `tolerance` of
// `centre` certainly mismatch every counted pixel of the class.
struct ColourClass {
  Argb centre = 0;
  Argb tolerance = 0;
};

// A filter step of the template: `run` (1 or 4) counted pixels of class `cls`
// starting at (x, y) and going right.
struct FilterUnit {
  std::uint8_t cls = 0;
  std::uint8_t run = 1;
  std::int16_t x = 0, y = 0;
};
constexpr int kRun = 4;

struct ColourTemplate {
  int width = 0;
  int height = 0;
  bool background_excluded = false;
  Argb background = 0;  // the corners' colour
  bool has_face = false;
  Argb face = 0;
  // Counted pixels, in checking order: spread over the image so that the early
  // ones are not all neighbours that agree or disagree together.
  std::vector<TemplatePixel> counted;
  std::vector<ColourClass> classes;
  // Runs of four first (a step counts four pixels at once), then single
  // pixels, each group in spread order; at most kMaxFilterSteps.
  std::vector<FilterUnit> filter_units;
  int filter_weight = 0;  // pixels the units cover together
  // At a spread, when what counts is wider than tall: the part of the box
  // each counted pixel lies in (parallel to counted), and how many counted
  // pixels each part holds. Empty otherwise.
  std::vector<std::uint8_t> part;
  std::vector<int> part_counted;
};
constexpr int kMaxCaptionParts = 32;

ColourTemplate prepare_colour_template(const ImageView& image, const Spread& spread = {});

// True when (x, y) of the image counts under the rule above; used by tools and tests.
std::vector<std::uint8_t> counted_mask(const ColourTemplate& t);

}  // namespace vxmr::scan
