// Finding the scale the game is shown at, from references that are always
// on its screen (landmarks: the become-stronger button, the quest button).
//
// find_scale(window frame, landmarks, similarity) looks at 100 % first, on
// the frame as it is: a landmark found there settles it, and nothing else is
// tried (the search of every start at 100 %). Otherwise it tries the scales
// a player's screen is likely at (a browser's zoom steps, alone and times
// the display scalings of 125 %, 150 % and 175 %), nearest first to the
// window's size over the game's usual size; and when none fits and the
// search is thorough, every scale above 100 % up to 300 % in steps of 2 %
// (below 100 %, a browser offers only its zoom steps). Each
// scale is tried on the frame brought back to the game's size at it, the
// landmarks prepared for its spread (game_scale.h). A fit is then refined in
// half-percent steps around it, searching only where the landmark was: of
// the run of scales at which it is still found, the likely scale nearest
// the run's middle is taken, else the whole percent nearest it.
// Only scales that searches can be sure at are tried: spreads up to
// kMostBlindSpread (110 %, and 116 % and up but 117 % for the usual game)
// and those from kLeastScale below 100 %, where the landmarks are judged at
// each position's own samples (game_scale.h, phases.h). In between (at 108
// and 112 % some of the practice game's searches missed) and below, a zoom
// is not recognised, so nothing is clicked at it. Below 67 % a 13-pixel
// marker of 1-pixel strokes keeps too little of them to be told from
// another (at 67 % only a text's check of how much of each stroke each
// pixel shows, phases.h, tells 日 from 主).
//
// Not found, a thorough search reports the best candidate (the scale at
// which a landmark came closest, of 100 % and the four likely scales nearest
// the window's size) with how close it came.
#pragma once

#include <optional>
#include <span>

#include "scan/game_scale.h"
#include "scan/image_search.h"

namespace vxmr::scan {

struct ScaleFit {
  bool found = false;
  double scale = 1;       // found; else the best candidate
  int landmark = -1;      // the landmark that decided it (-1: none came close)
  double similarity = 0;  // not found: how close the best candidate came
  int x = -1, y = -1;     // where the landmark is, in the game's pixels
};

// The game's usual size at 100 %: the order in which likely scales are
// tried depends on it, and what a window's size says while no landmark has
// shown at a start.
inline constexpr int kUsualGameWidth = 1000, kUsualGameHeight = 650;
inline constexpr double kLeastScale = 0.66;  // 67 %, and a browser's two-thirds

// kThorough at binding; kLikely (100 % and the likely scales, no sweep, no
// near miss) for a look again, which repeats and must not cost a core.
enum class ScaleSearch { kLikely, kThorough };

ScaleFit find_scale(const ImageView& window_frame, std::span<const PreparedImage* const> landmarks,
                    double similarity, ScaleSearch depth = ScaleSearch::kThorough);

// The scale that a game of game_width x game_height, shown at 100 % or at a
// likely scale, fills a window of window_width x window_height at (to a
// pixel, as browsers round): what the window's size says while no landmark
// shows. Nothing when no such scale does.
std::optional<double> scale_of_size(int window_width, int window_height, int game_width, int game_height);

}  // namespace vxmr::scan
