// A glyph checked at its samples: not which pixels a colour catches, but
// how much of the glyph's colour each pixel shows (docs/zoom.md).
#pragma once

#include "scan/colour_text.h"
#include "scan/dictionary.h"
#include "scan/game_scale.h"
#include "scan/image.h"
#include "scan/search_types.h"

namespace vxmr::scan {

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


}  // namespace vxmr::scan
