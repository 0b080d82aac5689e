// A glyph's patterns per bin of positions (phases.h) depend only on the
// glyph, the scale's phases and the screen's blend, yet cost more to make
// than the search that uses them: a routine waiting for a text searches it
// on every frame. So the patterns of the glyphs searched lately are kept,
// for every thread, a bounded number of them.
#pragma once

#include <memory>

#include "scan/dictionary.h"
#include "scan/game_scale.h"
#include "scan/spread_pattern.h"

namespace vxmr::scan {

// phased_glyph(glyph, *phases, blend, in_line), made once while it is kept.
// A glyph is known by what it is (name, size, cells), not by where it lies:
// a dictionary loaded again may put another glyph at the same address.
std::shared_ptr<const PhasedPatterns> kept_phased_glyph(const Glyph& glyph, const std::shared_ptr<const Phases>& phases,
                                                        double blend, bool in_line);

// How many glyphs' patterns are kept at most: a day's routines search a few
// tens of texts, and each glyph's patterns take some hundred kilobytes.
inline constexpr std::size_t kMostKeptGlyphs = 96;

}  // namespace vxmr::scan
