// Drawing primitives on a frame. Every operation clips to the image and
// writes solid colours, but darken_rect, which blends black over what is
// there (a translucent panel).
#pragma once

#include "scan/image.h"
#include "sim/geometry.h"

namespace vxmr::sim {

inline void put_pixel(scan::Image& image, int x, int y, scan::Argb colour) {
  if (x >= 0 && y >= 0 && x < image.width() && y < image.height()) image.set(x, y, colour);
}

void fill_rect(scan::Image& image, const Rect& r, scan::Argb colour);

// A border of the given thickness inside r.
void frame_rect(scan::Image& image, const Rect& r, scan::Argb colour, int thickness = 1);

// Upper half in top, lower half in bottom: the two-tone fill of buttons.
void fill_two_tone(scan::Image& image, const Rect& r, scan::Argb top, scan::Argb bottom);

// Black at `percent` over the pixels of r.
void darken_rect(scan::Image& image, const Rect& r, int percent);

// Copies src onto image with its top-left at (x, y).
void blit(scan::Image& image, const scan::Image& src, int x, int y);

}  // namespace vxmr::sim
