// A dictionary entry from one sample of a text on a plain background.
//
// Fonts drawn with anti-aliasing cover most pixels of a stroke only partly:
// at 13 to 16 pixels only the middle of a stroke shows the text's own colour,
// and the rest blends into whatever lies behind. So one sample yields three
// kinds of cell:
//  - ink: the pixel matches the colour text (as the screen will be seen);
//  - edge: the pixel lies between the background and the text's colour,
//    visibly apart from the background (on another background it may match
//    the colour or not, so it decides nothing when comparing);
//  - background: the rest, also pixels of other colours in the region, which
//    are not part of this text.
// The background is the colour most of the region's outermost pixels share
// (outside the colour). A crisp text (a pixel font) has no edge cells.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scan/colour_text.h"
#include "scan/image.h"
#include "scan/search_types.h"

namespace vxmr::scan {

struct TextCapture {
  std::string error;  // non-empty: nothing was captured, and why

  // The cells, trimmed to the box around ink and edge; (x, y) is the box's
  // top-left corner in the image.
  int x = 0, y = 0, width = 0, height = 0;
  std::vector<std::uint8_t> ink;   // width * height, 1 = ink
  std::vector<std::uint8_t> edge;  // width * height, 1 = edge

  Argb background = 0;  // the sample's background
  int ink_count = 0;
  int edge_count = 0;
  int text_pixels = 0;  // pixels visibly apart from the background (kept or not)
  // What the colour or the region may have got wrong, one sentence each.
  std::vector<std::string> warnings;
  // When the colour catches too little: the same colour with the narrowest
  // wider tolerance that catches enough (RRGGBB-DDDDDD), if there is one
  // that leaves the background out.
  std::string wider_colour;

  bool ok() const { return error.empty(); }
  // The share of the text's pixels the entry keeps as ink or edge.
  double kept() const { return text_pixels > 0 ? double(ink_count + edge_count) / text_pixels : 0; }
  // The share of the kept pixels that are ink.
  double ink_share() const { return ink_count + edge_count > 0 ? double(ink_count) / (ink_count + edge_count) : 0; }
};

// A pixel counts as visibly apart from the background when some channel
// differs by more than this: below it, captures of one screen differ by
// colour management and dithering alone.
constexpr int kCaptureNoise = 12;

// Coverage from which a pixel is ink wherever it matches the colour here (a
// crisp font's pixels, whose colour varies a little), and from which a pixel
// is at least edge.
constexpr double kFullCoverage = 0.97;
constexpr double kEdgeCoverage = 0.25;

// Ink below this share of the kept pixels: the colour catches too little of
// the strokes for the comparison to tell characters apart well.
constexpr double kTooLittleInk = 0.1;
// The ink share a suggested wider tolerance aims at.
constexpr double kEnoughInk = 0.12;

TextCapture capture_text(const ImageView& image, const Area& area, const ColourTarget& colour);

}  // namespace vxmr::scan
