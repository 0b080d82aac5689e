// How the scale finder (scale_finder.h) tries one scale on a window's frame,
// and how a landmark found at a scale near the true one is made exact.
//
// A search allows for the spread of a brought-back frame, so a landmark is
// still found a percent or two away from the scale the game is shown at; the
// scale that is taken must explain the window all the same. exact_fit looks
// at the run of scales around the one it was found at (half-percent steps,
// searching only where the landmark was), and of the likely scales and whole
// percents in that run keeps those at which some whole game size shows in
// the window's size both ways (scan/game_scale.h: 1700 x 1105 is 1000 x 650
// at 170 %; at 175 % no whole size shows in it). Each is judged by the
// search itself, where that scale puts the landmark: it must pass there, and
// the one that passes at the highest similarity is taken (ties: the rounder
// game size, a likely scale, the nearer the run's middle). A fit that
// passes at none is not trusted.
#pragma once

#include <optional>
#include <span>

#include "scan/game_scale.h"
#include "scan/image_search.h"

namespace vxmr::scan {

// The least scale searched: 67 %, and a browser's two-thirds.
inline constexpr double kLeastScale = 0.66;

struct ScaleFit {
  bool found = false;
  double scale = 1;       // found; else the best candidate
  int landmark = -1;      // the landmark that decided it (-1: none came close)
  double similarity = 0;  // found: the most at which the landmark passed; else how close the best candidate came
  int x = -1, y = -1;     // where the landmark is, in the game's pixels
  GameSize game;          // found: the game's size the scale implies
};

// Whether the searches can be sure of a frame brought back at `gs`
// (scale_finder.h names the scales).
bool searchable(const GameScale& gs);

// A window's frame searched for the landmarks at one scale after another,
// each time brought back to the game's size at it (implied_game_scale, with
// the game's known size). The frame brought back last is kept: a scale is
// often searched several times over.
class ScaleProbe {
 public:
  ScaleProbe(const ImageView& frame, std::span<const PreparedImage* const> landmarks, double similarity,
             GameSize known);

  const ImageView& frame() const { return frame_; }
  std::span<const PreparedImage* const> landmarks() const { return landmarks_; }
  double similarity() const { return similarity_; }
  GameSize known() const { return known_; }

  // The frame brought back at `scale` (game()), searchable or not; null when
  // it cannot be.
  const GameScale* bring_back(double scale);
  const Image& game() const { return game_; }
  // A landmark found at `scale`: of `among` (all when empty), in `region`
  // (game pixels; the whole frame when null), at least `similarity` (the
  // probe's when 0). Nothing at a scale that cannot be searched.
  FindResult at(double scale, std::span<const PreparedImage* const> among = {}, const Region* region = nullptr,
                double similarity = 0);

 private:
  const ImageView& frame_;
  std::span<const PreparedImage* const> landmarks_;
  double similarity_;
  GameSize known_;
  std::optional<GameScale> scale_;  // that game_ was brought back at
  bool brought_ = false;
  Image game_;
};

// The exact scale near `scale`, at which `hit` was found (above); nothing
// when no scale that explains the window passes. `likely`: the scales a
// screen is likely at.
std::optional<ScaleFit> exact_fit(ScaleProbe& probe, double scale, const FindResult& hit,
                                  std::span<const double> likely);

}  // namespace vxmr::scan
