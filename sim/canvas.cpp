/*
 * Drawing helpers that write into a scan::Image and clip every rectangle or pixel to its bounds.
 * fill_rect does the clipping for rectangles, and frame_rect and fill_two_tone only split a
 * rectangle into strips for it; blit clips through put_pixel.
 */
#include "sim/canvas.h"

#include <algorithm>

namespace vxmr::sim {

void fill_rect(scan::Image& image, const Rect& r, scan::Argb colour) {
  const int x0 = std::max(r.x, 0), x1 = std::min(r.right(), image.width());
  const int y0 = std::max(r.y, 0), y1 = std::min(r.bottom(), image.height());
  // When r lies wholly left or right of the image, x1 is below x0; max keeps the range empty
  // rather than reversed.
  for (int y = y0; y < y1; ++y) std::fill(image.row(y) + x0, image.row(y) + std::max(x0, x1), colour);
}

void frame_rect(scan::Image& image, const Rect& r, scan::Argb colour, int thickness) {
  // The cap keeps the strips within r. With h = 3 and thickness 5, t = 2.
  const int t = std::min({thickness, r.w / 2 + 1, r.h / 2 + 1});
  fill_rect(image, {r.x, r.y, r.w, t}, colour);
  fill_rect(image, {r.x, r.bottom() - t, r.w, t}, colour);
  fill_rect(image, {r.x, r.y, t, r.h}, colour);
  fill_rect(image, {r.right() - t, r.y, t, r.h}, colour);
}

void fill_two_tone(scan::Image& image, const Rect& r, scan::Argb top, scan::Argb bottom) {
  // An odd height gives the extra row to the bottom: h = 5 fills 2 rows top and 3 bottom.
  const int half = r.h / 2;
  fill_rect(image, {r.x, r.y, r.w, half}, top);
  fill_rect(image, {r.x, r.y + half, r.w, r.h - half}, bottom);
}

void blit(scan::Image& image, const scan::Image& src, int x, int y) {
  for (int sy = 0; sy < src.height(); ++sy) {
    const int dy = y + sy;
    // Rows outside the image are skipped whole, and columns are clipped by put_pixel.
    if (dy < 0 || dy >= image.height()) continue;
    for (int sx = 0; sx < src.width(); ++sx) put_pixel(image, x + sx, dy, src.at(sx, sy));
  }
}

}  // namespace vxmr::sim

namespace vxmr::sim {

void darken_rect(scan::Image& image, const Rect& r, int percent) {
  // percent 30 keeps 70 % of each channel, truncated, so red 255 becomes 178; percent 100 or more
  // gives black.
  const int keep = 100 - std::clamp(percent, 0, 100);
  for (int y = std::max(r.y, 0); y < std::min(r.bottom(), image.height()); ++y)
    for (int x = std::max(r.x, 0); x < std::min(r.right(), image.width()); ++x) {
      const scan::Argb p = image.at(x, y);
      image.set(x, y, scan::argb(std::uint8_t(scan::red_of(p) * keep / 100), std::uint8_t(scan::green_of(p) * keep / 100),
                                 std::uint8_t(scan::blue_of(p) * keep / 100)));
    }
}

}  // namespace vxmr::sim
