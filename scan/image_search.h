// Image search: where on the frame does one of a list of reference images appear.
//
// find_image(frame, region, templates, delta colour, similarity):
//  - region: clipped to the frame (see Region); a region that is empty after
//    clipping or smaller than a reference image finds nothing for that image.
//  - templates: tried in list order; the first that is found is reported with
//    its list index. A null entry (a missing or unreadable file) is never found.
//  - no delta colour (""): only the caption and a one-pixel rim around it count
//    (background = the corners' shared colour and the dominant face colour;
//    see colour_template.h); a counted pixel agrees when every channel is
//    within kPixelTolerance (16) of the reference pixel.
//  - a delta colour (as text "RRGGBB-DDDDDD"): reference and frame are both
//    seen through the colour (pixels within D of C are "ink") and compared as
//    two-colour patterns (see binary_pattern.h): the coloured caption
//    decides, the background does not. A reference image with no pixel of
//    that colour, or a malformed colour text, finds nothing.
//  - similarity: the share of counted pixels that must agree (0.9 in the game);
//    above 1 is taken as 1, NaN finds nothing.
//  - order: several matches give the first in reading order, at the best
//    position of its cluster (see match_scan.h).
//  - result: the reference image's top-left corner in frame coordinates.
//
// Speed: a filter rejects most positions after a few byte additions per 32
// positions (see kernels.h). Its maps are scratch buffers lent to each search
// and kept between searches (a few MB per searching thread for a 1280 x 800
// frame); templates of one list that share colour classes (buttons of one
// style) share their maps.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "scan/spread_pattern.h"
#include "scan/colour_template.h"
#include "scan/colour_text.h"
#include "scan/game_scale.h"
#include "scan/image.h"
#include "scan/search_types.h"

namespace vxmr::scan {

// A reference image ready to search; immutable once made, shared between threads.
struct PreparedImage {
  Image image;
  ColourTemplate colour;

  // The template for a frame brought back with `spread` (docs/zoom.md),
  // made at the first search at that spread and kept until another spread
  // is asked for: the scale changes only when the game's zoom does.
  std::shared_ptr<const ColourTemplate> colour_at(const Spread& spread) const;
  // Likewise the reference seen through a delta colour at `spread`
  // (binary_pattern.h), kept for the last colour and spread asked for.
  std::shared_ptr<const SpreadPattern> pattern_at(const ColourTarget& colour, const Spread& spread) const;

 private:
  mutable std::mutex spread_mu_;
  mutable Spread spread_;
  mutable std::shared_ptr<const ColourTemplate> at_spread_;
  mutable Spread pattern_spread_;
  mutable ColourTarget pattern_colour_;
  mutable std::shared_ptr<const SpreadPattern> pattern_;
};

// A reference larger than any game frame can never match, and preparing
// one costs tens of bytes a pixel (an 8192 x 8192 BMP, which the decoder
// accepts, asked for more than 2.5 GiB). The game draws into a frame of
// about 1000 x 650; its elements are buttons and captions far smaller.
inline constexpr int kMaxReferenceSide = 2048;
inline constexpr long long kMaxReferencePixels = 1LL << 20;

// Why a reference of that size is refused ("" when it is not).
std::string reference_size_refusal(int width, int height);

// Null for an image that reference_size_refusal refuses.
std::shared_ptr<const PreparedImage> prepare_image(Image image);

// On a frame brought back from another scale, `spread` is its spread
// (docs/zoom.md): templates and colours allow for it.
FindResult find_image(const ImageView& frame, const Region& region, std::span<const PreparedImage* const> templates,
                      const std::optional<ColourTarget>& delta_colour, double similarity, const Spread& spread = {});
// The same with the delta colour as text ("" for none), as the tool takes it.
FindResult find_image(const ImageView& frame, const Region& region, std::span<const PreparedImage* const> templates,
                      std::string_view delta_colour, double similarity);

// How close the best position came, for reports when nothing was found.
struct NearMiss {
  int index = -1;  // -1: no position to compare at all
  int x = -1, y = -1;
  double similarity = 0;
};

// The most similar position of any template, pass or not (ties: reading
// order, then the earlier template), found by widening the search's own
// similarity step by step (see match_scan.h): a few times the search's time
// when something comes close, at most one scoring of every position when
// nothing does.
NearMiss closest_image(const ImageView& frame, const Region& region, std::span<const PreparedImage* const> templates,
                       std::string_view delta_colour, const Spread& spread = {});

}  // namespace vxmr::scan
