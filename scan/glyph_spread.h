// A text's glyph on a frame brought back from another scale (docs/zoom.md).
//
// There a pixel of the text may have taken up to the spread of its
// neighbours, and the screen is seen through the colour blended that far
// with a neighbour (make_blended_screen): a stroke's pixel still shows ink,
// but so may the background beside it. The glyph's ink stays ink and its
// edges edges; a background cell, and the ring around the box, become edges
// (deciding nothing) where some blend the spread allows brings them near
// the colour: from the coverage their neighbours may have (ink and edges
// all of it, background a faint trace), blended every way the spread
// allows. The rest stays background, where screen ink counts against the
// match.
#pragma once

#include "scan/binary_pattern.h"
#include "scan/dictionary.h"
#include "scan/game_scale.h"

namespace vxmr::scan {

// `blend`: the most of another colour the widened colour lets a pixel take.
// In line (a character of a composed text), the ring is compared above and
// below only, as at 100 %. A version 1 glyph, or no spread, keeps its own
// pattern.
BinaryPattern spread_glyph(const Glyph& glyph, const Spread& spread, double blend, bool in_line);

}  // namespace vxmr::scan
