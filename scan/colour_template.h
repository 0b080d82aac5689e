// A reference image prepared for searching without a delta colour.
//
// Which pixels count: when the four corners of the reference image share one
// colour (within kPixelTolerance), that colour is its background, and only the
// foreground (pixels not within the tolerance of it) and a one-pixel rim of
// background around the foreground are compared. So two buttons of one style
// differ in nearly all counted pixels when their captions differ, where plain
// counting would let the shared face dominate and match at 0.9; and the rim
// keeps a blank patch of the caption's colour from matching the caption. When
// the corners disagree (or the image is all background) every pixel counts.
//
// A counted pixel agrees when each channel of the screen pixel is within
// kPixelTolerance of the reference pixel.
#pragma once

#include <cstdint>
#include <vector>

#include "scan/image.h"
#include "scan/kernels.h"

namespace vxmr::scan {

struct TemplatePixel {
  std::int16_t x = 0, y = 0;
  Argb colour = 0;
};

// A colour class of the position filter: frame pixels outside `tolerance` of
// `centre` certainly mismatch every counted pixel of the class.
struct ColourClass {
  Argb centre = 0;
  Argb tolerance = 0;
};

struct ClassPixel {
  std::uint8_t cls = 0;
  std::int16_t x = 0, y = 0;
};

struct ColourTemplate {
  int width = 0;
  int height = 0;
  bool background_excluded = false;
  Argb background = 0;
  // Counted pixels, in checking order: spread over the image so that the early
  // ones are not all neighbours that agree or disagree together.
  std::vector<TemplatePixel> counted;
  std::vector<ColourClass> classes;
  std::vector<ClassPixel> filter_pixels;  // at most kMaxFilterSteps, in checking order
};

ColourTemplate prepare_colour_template(const ImageView& image);

// True when (x, y) of the image counts under the rule above; used by tools and tests.
std::vector<std::uint8_t> counted_mask(const ColourTemplate& t);

}  // namespace vxmr::scan
