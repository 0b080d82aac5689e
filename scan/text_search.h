// Text search: where on the frame is a dictionary text drawn in a colour.
//
// find_text(frame, region, dictionary, text, colour, similarity):
//  - the region (clipped as for images) is seen through the colour: ink
//    where a pixel is within the tolerance of the colour;
//  - the entry named `text` is compared as a two-colour pattern (see
//    binary_pattern.h: one-sided for version 1 entries, two-sided for version
//    2) in the same reading order, cluster for cluster, as images;
//  - a text without an entry of its own, whose characters all have
//    single-character entries, is found as those characters side by side:
//    left to right, each box starting 0 to kMaxComposeGap(h) pixels after the
//    previous one ends and overlapping it vertically, each character passing
//    the similarity on its own (the best position within that window is taken;
//    a version 2 character compares the ring above and below its box, not
//    left and right, where its neighbours may touch it);
//  - where a look-alike (another entry of as many characters and about the
//    size) passes as well and agrees better with the screen, the text is
//    not taken to be there;
//  - result index 0 and the top-left corner of the text's box (for a composed
//    text, the box around all its characters); not found for a malformed
//    colour text, an unknown text, or an empty region.
#pragma once

#include <string_view>

#include "scan/colour_text.h"
#include "scan/dictionary.h"
#include "scan/game_scale.h"
#include "scan/image.h"
#include "scan/search_types.h"

namespace vxmr::scan {

// Widest gap between the ink boxes of neighbouring characters of a composed
// text: half the taller one's height, at least 2 pixels. Ink boxes are tighter
// than the font's advance, and narrow glyphs leave wide gaps.
inline int kMaxComposeGap(int taller_height) { return taller_height / 2 > 2 ? taller_height / 2 : 2; }

// On a frame brought back from another scale, the screen is seen through
// the colour widened for its spread (docs/zoom.md).
FindResult find_text(const ImageView& frame, const Region& region, const Dictionary& dictionary, std::string_view text,
                     const ColourTarget& colour, double similarity, const Spread& spread = {});
// The same with the colour as text "RRGGBB-DDDDDD", as the tool takes it.
FindResult find_text(const ImageView& frame, const Region& region, const Dictionary& dictionary, std::string_view text,
                     std::string_view colour_text, double similarity);

struct TextNearMiss {
  bool valid = false;
  std::string entry;  // the entry measured (the text's, or its first character's)
  int x = -1, y = -1;
  double similarity = 0;
};

// The best position of the text's entry (or of its first character's entry)
// anywhere in the region, pass or not (ties: reading order), found as
// closest_image finds it.
TextNearMiss closest_text(const ImageView& frame, const Region& region, const Dictionary& dictionary,
                          std::string_view text, std::string_view colour_text);

}  // namespace vxmr::scan
