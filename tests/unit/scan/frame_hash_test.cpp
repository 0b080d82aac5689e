// The fingerprint that tells a changed frame (or region) from the same one:
// any one pixel changed anywhere changes it, the stride's padding does not.
// And the frames it is taken of.
#include "scan/frame_hash.h"

#include <gtest/gtest.h>

#include <vector>

namespace vxmr::scan {
namespace {

Image pattern(int width, int height) {
  Image img(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) img.set(x, y, 0xff000000u | std::uint32_t(x * 7919 + y * 104729));
  return img;
}

TEST(FrameHash, EveryPixelCountsAndPaddingDoesNot) {
  // Widths that end rows on a whole group of words, a lone word and a half.
  for (int width : {8, 9, 10, 13, 1}) {
    SCOPED_TRACE(width);
    const Image base = pattern(width, 5);
    const std::uint64_t h = frame_hash(base.view());
    for (int y = 0; y < base.height(); ++y) {
      for (int x = 0; x < base.width(); ++x) {
        Image changed = base;
        changed.set(x, y, base.at(x, y) ^ 0x00010000u);
        EXPECT_NE(frame_hash(changed.view()), h) << "pixel " << x << "," << y;
      }
    }
    // The same pixels in a wider buffer, seen through a view with padding.
    Image wide(width + 3, 5);
    wide.fill(0xff123456u);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < width; ++x) wide.set(x, y, base.at(x, y));
    ImageView padded = wide.view();
    padded.width = width;
    EXPECT_EQ(frame_hash(padded), h);
  }
  // The same bytes in another shape are another frame.
  EXPECT_NE(frame_hash(pattern(4, 6).view()), frame_hash(pattern(6, 4).view()));
}

// A frame's buffer is handed on to the next capture; what it leaves behind
// must not claim a size it has no pixels for.
TEST(Image, AMovedFromImageIsEmpty) {
  Image a = pattern(8, 4);
  Image b = std::move(a);
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(a.byte_size(), 0u);
  EXPECT_EQ(b.width(), 8);
  Image c;
  c = std::move(b);
  EXPECT_TRUE(b.empty());
  EXPECT_EQ(b.width(), 0);
  EXPECT_EQ(c, pattern(8, 4));
}

}  // namespace
}  // namespace vxmr::scan
