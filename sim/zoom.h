// The game as a browser shows it when the page is zoomed or the display is
// scaled: the game draws at its own size, and the browser resamples that
// picture to the page's scale (page zoom times the window's DPI / 96). Clicks
// on the zoomed picture reach the game at its own pixels.
//
//   ZoomedView view(1000, 650, display_scale(zoom, dpi), zoom.filter);
//   view.width(), view.height()        the window's client size (1250 x 813 at 125 %)
//   const scan::Image& shown = view.show(world.frame());
//   const Point p = view.to_game(x, y); world.click(p.x, p.y);
//
// At a scale that leaves the size as it is, show() hands back the frame
// itself and the points pass unchanged: no resampling, no copy.
#pragma once

#include <string_view>

#include "scan/image.h"
#include "sim/geometry.h"

namespace vxmr::sim {

// How the browser resamples: `Smooth` blends neighbouring pixels, as it does
// with a canvas by default; `Sharp` takes the nearest pixel, as pixel-art
// pages ask it to (every colour on screen is one of the game's).
enum class ZoomFilter { Smooth, Sharp };
std::string_view zoom_filter_name(ZoomFilter filter);

// Page zoom in percent, as a browser's zoom menu offers it.
inline constexpr int kMinZoomPercent = 50;
inline constexpr int kMaxZoomPercent = 200;
// The DPI at which the display is not scaled.
inline constexpr int kUnscaledDpi = 96;

struct Zoom {
  int percent = 100;
  ZoomFilter filter = ZoomFilter::Smooth;
  bool operator==(const Zoom&) const = default;
};

// The scale on screen: the page zoom times the display's scaling.
inline double display_scale(const Zoom& zoom, int dpi = kUnscaledDpi) {
  return zoom.percent / 100.0 * dpi / double(kUnscaledDpi);
}

class ZoomedView {
 public:
  // A game of game_width x game_height shown at `scale` (> 0); the shown
  // size is the game's times the scale, rounded to whole pixels.
  ZoomedView(int game_width, int game_height, double scale, ZoomFilter filter);

  int width() const { return width_; }
  int height() const { return height_; }
  int game_width() const { return game_width_; }
  int game_height() const { return game_height_; }
  ZoomFilter filter() const { return filter_; }
  // Shown at the game's own size: frames and points pass unchanged.
  bool unscaled() const { return width_ == game_width_ && height_ == game_height_; }

  // The game pixel under the centre of window pixel (x, y). Points outside
  // the window map outside the game on the same side.
  Point to_game(int x, int y) const;
  // The window pixel under the centre of game pixel (x, y).
  Point to_window(int x, int y) const;

  // The picture the window shows for a game frame of the game's size. Kept
  // until the next call; a frame equal to the last one is not resampled
  // again (the game redraws far more often than its picture changes).
  const scan::Image& show(const scan::Image& frame);

 private:
  void resample(const scan::Image& frame);

  int game_width_, game_height_, width_, height_;
  ZoomFilter filter_;
  scan::Image last_frame_;  // the frame `shown_` was made from
  scan::Image shown_;
};

}  // namespace vxmr::sim
