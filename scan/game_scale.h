// The game seen at another scale: a browser zoomed to 125 %, a display scaled
// to 150 %. The game draws at its own size and the browser resamples that
// picture to the window's; a window pixel's centre maps to game coordinate
// (X + 0.5) * game / window - 0.5, and a smooth browser blends the game
// pixels around it (a sharp one takes the nearest).
//
// The assistant brings every capture back to the game's own size by taking,
// for each game pixel, the window pixel whose centre lies closest to that
// pixel's centre: one read per game pixel, as cheap as a copy. Searches,
// regions, found points and click offsets are then all in the game's own
// pixels, as at 100 %; only a click goes back to the window (to_window).
//
// What the round trip costs in fidelity is its spread: along each axis, the
// most weight a pixel of the brought-back frame can take from its neighbour
// on that axis (0 at 100 % and for a sharp zoom; 0.4 at 125 %, 0.25 at 200 %,
// 0.75 at 67 %). Searches allow for it (colour_template.h, blended_ink.h).
//
// Searches allow for every blend up to kMostBlindSpread. Below 100 % (a
// spread of kPhasedSpread and more) a pixel may be more its neighbour than
// itself, and what a thin caption shows depends on where the browser's
// samples fell. There the frame carries its phases: for each game column
// and row, where the window pixel taken for it sampled the game. Searches
// then judge each position at its own samples (phases.h). Between the two
// (101 to 109 %, 111 to 115 %), neither holds: such a zoom is not
// recognised (scale_finder.h). docs/zoom.md draws one row of it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "scan/colour_text.h"
#include "scan/image.h"

namespace vxmr::scan {

// Where the brought-back pixels of one axis were sampled. The window pixel
// taken for game pixel g shows the game at g + offset[g] (a smooth browser
// blends the two game pixels around that point), |offset| at most the
// spread. Positions fall into kPhaseBins bins by where their centre lies
// between two window pixels: a reference placed at any position of one bin
// has nearly the same offsets at each of its pixels.
inline constexpr int kPhaseBins = 8;
struct AxisPhases {
  std::vector<float> offset;     // per game pixel
  std::vector<std::uint8_t> bin;  // per game pixel
  // The offset as the browser blends it: from the pixel `step` away (-1 or
  // 0) towards the next, `weight` / 256 of the next. Per game pixel.
  std::vector<std::int8_t> step;
  std::vector<std::uint16_t> weight;
  // The lowest and highest offset at pixel `i` of a reference placed in
  // `bin` (i from -1, the ring around it, up to kMostPhasedExtent).
  struct Range {
    float lo = 0, hi = 0;
  };
  std::vector<Range> ranges;  // [bin * (kMostPhasedExtent + 2) + i + 1]
  Range range(int bin, int i) const;
};
// References wider or taller than this are judged at every blend beyond it.
inline constexpr int kMostPhasedExtent = 254;
struct Phases {
  AxisPhases x, y;
};

// See above.
inline constexpr double kMostBlindSpread = 0.42;  // 110 %: 0.409, 120 %: 0.417, 125 %: 0.4
inline constexpr double kPhasedSpread = 0.5;      // 90 %: 0.56, 80 %: 0.63, 67 %: 0.75

struct Spread {
  double x = 0, y = 0;
  // Set from kPhasedSpread: where each position was sampled.
  std::shared_ptr<const Phases> phases;
  bool none() const { return x == 0 && y == 0; }
  bool operator==(const Spread&) const = default;
  // The most a pixel can take from its neighbours together (across, down
  // and diagonal at once), with room for the browser's rounding, at most
  // `most`.
  double blend(double most) const;
  // The browser blends in 8-bit steps, rounded.
  static constexpr double kRounding = 0.03;
};

class GameScale {
 public:
  // 100 %: frames pass unchanged.
  GameScale() = default;
  // A window of window_width x window_height showing the game at `scale`
  // (> 0): the game's size is the window's divided by the scale, rounded
  // (below 100 %, of the sizes that round to the window's, the roundest).
  GameScale(int window_width, int window_height, double scale);
  // The same with the game's size given: below 100 % one window size comes
  // from more than one game size (650 and 651 rows both show in 436 at 67 %).
  GameScale(int window_width, int window_height, int game_width, int game_height, double scale);

  double scale() const { return scale_; }
  bool unscaled() const { return game_width_ == window_width_ && game_height_ == window_height_; }
  int window_width() const { return window_width_; }
  int window_height() const { return window_height_; }
  int game_width() const { return game_width_; }
  int game_height() const { return game_height_; }
  const Spread& spread() const { return spread_; }
  // The scale in whole percent, as the run log names it.
  int percent() const;

  // The window's frame at the game's size into `out` (reusing its pixels
  // when the size fits). A frame of another size than the window's is not
  // this scale's: false, and `out` is left as it is.
  bool bring_back(const ImageView& window_frame, Image& out) const;
  // The window pixel that shows game pixel (x, y): where a click on it goes.
  // Points outside the game map outside the window on the same side.
  int window_x(int x) const;
  int window_y(int y) const;

 private:
  double scale_ = 1;
  int window_width_ = 0, window_height_ = 0, game_width_ = 0, game_height_ = 0;
  std::vector<int> column_, row_;  // the window pixel taken for each game column and row
  Spread spread_;
};

// The browser rounds the game's size times the scale to the nearest pixel.
// Whether a game `game` pixels long shows in `window` pixels at `scale`.
bool shows_in(int game, double scale, int window);
// Whether some whole game size shows in `window` pixels at `scale`: a scale
// that explains the window along that axis (1700 pixels at 170 % are 1000
// of the game; at 175 % no whole size shows in them).
bool explains(int window, double scale);
// The game's size along an axis shown in `window` pixels at `scale`: of the
// sizes that show in it, the roundest (below 100 % more than one does: 650
// and 651 rows both show in 436 at 67 %; a game's canvas is drawn at a size
// its makers chose), else the nearest to the window's size over the scale.
int game_size(int window, double scale);

// A game's size, as known before a look: the size last measured.
struct GameSize {
  int width = 0, height = 0;
  bool operator==(const GameSize&) const = default;
};
// A window of window_width x window_height showing the game at `scale`, the
// game's size along each axis the known one where it shows in the window at
// that scale, else game_size's: the game does not change its size when the
// browser zooms it.
GameScale implied_game_scale(int window_width, int window_height, double scale, GameSize known);

// Every colour pixel (x, y) of `image` can show on a frame brought back with
// `spread`: per channel (blue, green, red), the lowest and highest of its
// blends with a neighbour across, one above or below, and the one diagonal
// between them, up to the spread each way (edge pixels repeat outwards).
// The blend is bilinear, so its extremes lie at the corners of the weights.
void blend_band(const ImageView& image, int x, int y, const Spread& spread, int lo[3], int hi[3]);

// A colour widened by a blend of up to `blend` (0 to 1) of some other
// colour: the tolerance reaches that far towards both ends of each channel.
ColourTarget widen_by(const ColourTarget& target, double blend);
// The most of a neighbour's colour a pixel of a text or thin caption is
// taken to have and still be that colour's ink, where the neighbour it
// blends with lies beside it (make_blended_screen). Texts that another
// renderer drew and another resampler zoomed to 110 % lost strokes at 0.46
// and 0.55; at 0.7 a text with one character changed was taken for it.
inline constexpr double kMostBlend = 0.6;

}  // namespace vxmr::scan
