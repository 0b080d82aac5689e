// Finding the scale the game is shown at, from references that are always
// on its screen (landmarks: the become-stronger button, the quest button).
//
// find_scale(window frame, landmarks, similarity, depth, known game size)
// looks at 100 % first, on the frame as it is: a landmark found there
// settles it. Then:
//  - Where the game's known size (the size last measured; at first its
//    usual size) fills the window to the pixel at a likely scale or a whole
//    percent (the window's own scale: 1000 x 650 shows in 680 x 442 at 68 %
//    alone), the landmarks are looked for at that scale alone: a game does
//    not change its size when the browser zooms it, so at any other scale
//    the window's size would belie what was found. Where that scale cannot
//    be searched (108 %), nothing is.
//  - Otherwise (a game of a size not seen before) at the scales a player's
//    screen is likely at (the zoom steps of common browsers, alone and times
//    the display scalings of 125 %, 150 % and 175 %), nearest first to the
//    window's size over the game's known size; and when none fits and the
//    search is thorough, every scale above 100 % up to 300 % in steps of
//    2 %, then, in a window smaller than the known game both ways (where
//    only a game shown below 100 % fits), every scale from 98 % down to
//    kLeastScale. A landmark found there is made exact (scale_fit.h): the
//    scale taken must explain the window's size, and the landmark must pass
//    the search where that scale puts it.
// Each scale is tried on the frame brought back to the game's size at it,
// the landmarks prepared for its spread (game_scale.h). Only scales that
// searches can be sure at are tried: spreads up to kMostBlindSpread (110 %,
// and 116 % and up but 117 % for the usual game) and those from kLeastScale
// below 100 %, where the landmarks are judged at each position's own
// samples (game_scale.h, phases.h). In between (at 108 and 112 % some of the
// practice game's searches missed) and below, a zoom is not recognised, so
// nothing is clicked at it. Below 67 % a 13-pixel marker of 1-pixel strokes
// keeps too little of them to be told from another (at 67 % only a text's
// check of how much of each stroke each pixel shows, phases.h, tells 日
// from 主).
//
// Not found, a thorough search reports the best candidate (the scale at
// which a landmark came closest, of 100 %, the window's own scale and the
// four likely scales nearest the window's size) with how close it came.
#pragma once

#include <optional>
#include <span>

#include "scan/game_scale.h"
#include "scan/image_search.h"
#include "scan/scale_fit.h"

namespace vxmr::scan {

// The game's usual size at 100 %: its known size until one is measured.
inline constexpr int kUsualGameWidth = 1000, kUsualGameHeight = 650;
inline constexpr GameSize kUsualGameSize{kUsualGameWidth, kUsualGameHeight};

// kThorough at binding; kLikely (100 %, the window's own scale or the likely
// scales, no sweep, no near miss) for a look again, which repeats and must
// not cost a core. `known`: the game's size last measured.
enum class ScaleSearch { kLikely, kThorough };

ScaleFit find_scale(const ImageView& window_frame, std::span<const PreparedImage* const> landmarks,
                    double similarity, ScaleSearch depth = ScaleSearch::kThorough, GameSize known = kUsualGameSize);

// The scale that a game of game_width x game_height, shown at 100 % or at a
// likely scale, fills a window of window_width x window_height at (to a
// pixel, as browsers round), else the whole percent that searches can be
// sure at and that fills it exactly: what the window's size says while no
// landmark shows. Nothing when no such scale does.
std::optional<double> scale_of_size(int window_width, int window_height, int game_width, int game_height);

}  // namespace vxmr::scan
