// Types shared by the image and text searches: the region, the find result and
// the similarity rule.
#pragma once

#include <string>

#include "scan/image.h"

namespace vxmr::scan {

// Pixels of the frame, left/top inclusive, right/bottom exclusive: the full
// region of a W x H frame is (0, 0, W, H). Parts outside the frame are clipped
// away, so a negative y1 just means "from the top".
struct Region {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// What a search reports: which pattern of the list (0-based), and the pattern's
// top-left corner in frame coordinates. index -1 means nothing was found.
struct FindResult {
  int index = -1;
  int x = -1;
  int y = -1;

  bool found() const { return index >= 0; }
  bool operator==(const FindResult&) const = default;
};

// "index|x|y", or "-1|-1|-1" when nothing was found.
std::string format_find_result(const FindResult& r);

// Per-channel tolerance of an image search without a delta colour. Captures of
// the same game in the same browser differ from the reference files only by a
// few units (colour management, scaling, anti-aliasing); 16 absorbs that while
// keeping the game's distinct UI colours apart.
constexpr int kPixelTolerance = 16;

// The outcome at one position: similarity = 1 - mismatches / counted.
struct Score {
  int mismatches = 0;
  int counted = 0;
};

// Decimal similarities such as 0.9 are not exact in binary: 10 pixels with one
// mismatch must pass at 0.9 although (1 - 0.9) * 10 is 0.99999...; this slack
// absorbs that and is far below one pixel for any realistic pattern size.
constexpr double kSimilaritySlack = 1e-6;

// Mismatches allowed among `counted` pixels at similarity `sim`.
inline double mismatch_allowance(double sim, int counted) {
  return (1.0 - sim) * counted + kSimilaritySlack;
}

inline bool passes(const Score& s, double sim) {
  if (s.counted <= 0) return false;
  return s.mismatches <= mismatch_allowance(sim, s.counted);
}

// True when a is strictly more similar than b (exact, by cross-multiplication).
inline bool more_similar(const Score& a, const Score& b) {
  return static_cast<long long>(a.mismatches) * b.counted < static_cast<long long>(b.mismatches) * a.counted;
}

inline double similarity_of(const Score& s) {
  return s.counted > 0 ? 1.0 - double(s.mismatches) / s.counted : 0.0;
}

}  // namespace vxmr::scan

namespace vxmr::scan {

// A region after clipping to the frame: origin and size, possibly empty.
struct Area {
  int x = 0, y = 0, width = 0, height = 0;

  bool fits(int w, int h) const { return w > 0 && h > 0 && width >= w && height >= h; }
};

inline Area clip_region(const Region& r, int frame_width, int frame_height) {
  const int x1 = r.x1 > 0 ? r.x1 : 0, y1 = r.y1 > 0 ? r.y1 : 0;
  const int x2 = r.x2 < frame_width ? r.x2 : frame_width, y2 = r.y2 < frame_height ? r.y2 : frame_height;
  if (x2 <= x1 || y2 <= y1) return {};
  return {x1, y1, x2 - x1, y2 - y1};
}

// The region as seen from a frame whose (0, 0) lies at (dx, dy) of the
// original: every edge moved by (-dx, -dy), saturating instead of wrapping.
Region shift_region(const Region& r, int dx, int dy);

// The pixels of an area of a frame (an area from clip_region of that frame).
Image copy_area(const ImageView& frame, const Area& area);

}  // namespace vxmr::scan
