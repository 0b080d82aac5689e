// Capturing an entry from one sample: crisp and anti-aliased text, and what
// the player is told when the colour or the region is off.
#include <gtest/gtest.h>

#include "real_font.h"
#include "scan/text_capture.h"

namespace vxmr::scan {
namespace {

using namespace test;

const Argb kYellow = argb(0xf0, 0xe0, 0x60);
// Text colour f0e060 with a tolerance of 202020 on a dark 202020 panel; the tolerance half is what
// the "too narrow" case below shrinks to 080808.
const ColourTarget kYellowText = *parse_colour_text("f0e060-202020");

// An area covering the entire image, so capture_text decides the text's bounds itself.
Area whole(const Image& im) { return {0, 0, im.width(), im.height()}; }

TEST(TextCapture, CrispTextIsInkOnly) {
  const char* rows[] = {"..#..", "#####", "..#..", ".#.#.", "#...#"};
  Image im(13, 11);
  im.fill(argb(0x20, 0x20, 0x20));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x)
      if (rows[y][x] == '#') im.set(4 + x, 3 + y, kYellow);
  const TextCapture cap = capture_text(im.view(), whole(im), kYellowText);
  ASSERT_TRUE(cap.ok()) << cap.error;
  // The capture is cropped to the ink's bounds, drawn at 4,3 and measuring 5 x 5, not to the 13 x
  // 11 image.
  EXPECT_EQ(cap.x, 4);
  EXPECT_EQ(cap.y, 3);
  ASSERT_EQ(cap.width, 5);
  ASSERT_EQ(cap.height, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(cap.ink[std::size_t(y * 5 + x)], rows[y][x] == '#') << x << "," << y;
  // Pixels are either exactly the ink or exactly the panel, so no pixel counts as edge and every
  // pixel is kept.
  EXPECT_EQ(cap.edge_count, 0);
  EXPECT_DOUBLE_EQ(cap.kept(), 1.0);
  EXPECT_TRUE(cap.warnings.empty());
}

// One text drawn by FreeType on panels of different colours: the same cells
// whatever panel the sample was taken from, ink only where nearly covered,
// and every pixel at least half covered kept.
TEST(TextCapture, AntiAliasedTextGivesTheSameCellsOnAnyPanel) {
  const auto text = render_text(kWqyMicroHei, 14, "日常任务");
  ASSERT_TRUE(text) << "install " << kWqyMicroHei.package;
  constexpr int kPad = 3;
  std::vector<std::uint8_t> first_ink, first_edge;
  for (Argb panel : {argb(0x20, 0x20, 0x20), argb(0x1a, 0x2a, 0x4a), argb(0x3c, 0x2a, 0x1a), argb(0xa0, 0xa8, 0xb8)}) {
    SCOPED_TRACE(::testing::Message() << std::hex << rgb_of(panel));
    Image im(text->width + 2 * kPad, text->height + 2 * kPad);
    im.fill(panel);
    draw_coverage(im, *text, kPad, kPad, kYellow);
    const TextCapture cap = capture_text(im.view(), whole(im), kYellowText);
    ASSERT_TRUE(cap.ok()) << cap.error;
    EXPECT_TRUE(cap.warnings.empty()) << cap.warnings[0];
    EXPECT_GT(cap.ink_count, 30);
    EXPECT_GT(cap.edge_count, cap.ink_count) << "most of a stroke is partly covered";
    for (int y = 0; y < text->height; ++y)
      for (int x = 0; x < text->width; ++x) {
        // Text pixel x lands at image x + kPad, and the capture starts at cap.x. With cap.x = 4,
        // text x = 0 maps to cx = -1, outside the capture.
        const int cx = x + kPad - cap.x, cy = y + kPad - cap.y;
        const bool inside = cx >= 0 && cy >= 0 && cx < cap.width && cy < cap.height;
        // Index 0 stands in when outside and is read only behind the inside check.
        const std::size_t i = inside ? std::size_t(cy * cap.width + cx) : 0;
        const int a = text->at(x, y);
        if (inside && cap.ink[i]) {
          // Ink requires a coverage of at least 0.85 * 255 = 216.75.
          EXPECT_GE(a, 0.85 * 255) << x << "," << y;
        }
        // Any pixel covered at least 0.3 * 255 = 76.5 must fall inside the capture as ink or edge.
        if (a >= 0.3 * 255) {
          EXPECT_TRUE(inside && (cap.ink[i] || cap.edge[i])) << x << "," << y;
        }
      }
    // The first panel's cells become the reference that the other three panels are compared
    // against.
    if (first_ink.empty()) {
      first_ink = cap.ink, first_edge = cap.edge;
      continue;
    }
    // Ink must match exactly on every panel, whereas edges may differ in up to four cells.
    EXPECT_EQ(cap.ink, first_ink);
    ASSERT_EQ(cap.edge.size(), first_edge.size());
    int differ = 0;
    for (std::size_t i = 0; i < cap.edge.size(); ++i) differ += cap.edge[i] != first_edge[i];
    EXPECT_LE(differ, 4) << "edges differ only where rounding puts a pixel on the other side";
  }
}

TEST(TextCapture, SaysWhatTheColourOrTheRegionGotWrong) {
  const auto text = render_text(kArphicUming, 14, "广寒宫");
  ASSERT_TRUE(text) << "install " << kArphicUming.package;
  Image im(text->width + 8, text->height + 8);
  im.fill(argb(0x20, 0x20, 0x20));
  draw_coverage(im, *text, 4, 4, kYellow);
  Image solid(4, 4);
  solid.fill(kYellow);
  Image with_other = im;
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) with_other.set(1 + x, 2 + y, argb(0x20, 0xa0, 0xf0));

  struct Case {
    const char* name;
    const Image* image;
    Area area;
    const char* colour;
    const char* error;    // part of the error, or nullptr
    const char* warning;  // part of a warning, or nullptr
  } cases[] = {
      {"tolerance too narrow", &im, whole(im), "f0e060-080808", nullptr, "catches only"},
      {"region cuts the text", &im, {6, 0, im.width() - 6, im.height()}, "f0e060-202020", nullptr,
       "reaches the region's border"},
      {"another colour in the region", &with_other, whole(im), "f0e060-202020", nullptr, "other colours"},
      {"colour of the background", &im, whole(im), "202020-101010", nullptr, "of the region"},
      {"region inside a stroke", &solid, whole(solid), "f0e060-202020", nullptr, "taken as a crisp text"},
      {"no such colour", &im, whole(im), "00ff00-000000", "no pixel of that colour", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextCapture cap = capture_text(c.image->view(), c.area, *parse_colour_text(c.colour));
    // Error cases check only that the reason appears; no warnings are looked at.
    if (c.error) {
      EXPECT_NE(cap.error.find(c.error), std::string::npos) << cap.error;
      continue;
    }
    ASSERT_TRUE(cap.ok()) << cap.error;
    bool said = false;
    // A case passes if any one warning contains the expected phrase.
    for (const std::string& w : cap.warnings) said = said || w.find(c.warning) != std::string::npos;
    EXPECT_TRUE(said) << (cap.warnings.empty() ? "no warning" : cap.warnings[0]);
  }

  // The wider tolerance suggested does catch enough.
  const TextCapture narrow = capture_text(im.view(), whole(im), *parse_colour_text("f0e060-080808"));
  // A narrow tolerance makes the capture suggest a wider colour text, which parse_colour_text must
  // accept.
  ASSERT_FALSE(narrow.wider_colour.empty());
  const TextCapture wider = capture_text(im.view(), whole(im), *parse_colour_text(narrow.wider_colour));
  EXPECT_GE(wider.ink_share(), kTooLittleInk) << narrow.wider_colour;
  // The wider colour catches enough ink, so it suggests nothing further.
  EXPECT_TRUE(wider.wider_colour.empty());
}

}  // namespace
}  // namespace vxmr::scan
