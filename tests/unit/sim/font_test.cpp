/*
 * Tests the built-in bitmap font: decoding UTF-8, the layout box and ink box for each style,
 * drawing ink and outline in exact colours, clipping at the image edges, and checking that every
 * caption a stage draws has a glyph.
 */
#include <gtest/gtest.h>

#include "sim/canvas.h"
#include "sim/font.h"
#include "stages.h"

namespace vxmr::sim {
namespace {

TEST(Font, DecodesUtf8AndReplacesMalformedSequences) {
  struct Case {
    const char* label;
    std::string in;
    std::u32string out;
  };
  // Each malformed byte gets its own U+FFFD. A truncated three-byte sequence therefore gives two
  // replacements, and a bad continuation does not swallow the ASCII byte after it.
  const Case cases[] = {
      {"ascii", "BOSS", U"BOSS"},
      {"two bytes", "\xc3\xa9", U"\u00e9"},
      {"three bytes", "日主", U"日主"},
      {"four bytes", "\xf0\x9f\x98\x80", U"\U0001F600"},
      {"truncated", "\xe6\x97", U"\uFFFD\uFFFD"},
      {"bad continuation", "\xe6" "A" "\x97", U"\uFFFD" "A" "\uFFFD"},
      {"stray continuation", "\x80x", U"\uFFFDx"},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_utf8(c.in), c.out) << c.label;
}

TEST(Font, LayoutBoxAndInkBox) {
  struct Case {
    const char* text;
    TextStyle style;
    int width, height;
    Rect ink;  // at (0, 0)
  };
  // Unifont's 日 covers columns 3..11 and rows 1..15 of its 16 x 16 cell.
  const Case cases[] = {
      {"日", {}, 16, 16, {3, 1, 9, 15}},
      {"日", {true, 1}, 17, 16, {3, 1, 10, 15}},
      {"日", {false, 2}, 32, 32, {6, 2, 18, 30}},
      {"BOSS", {}, 32, 16, ink_box("BOSS", 0, 0)},
      {"日B", {}, 24, 16, ink_box("日B", 0, 0)},
      {"", {}, 0, 16, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TextMask m = rasterize(c.text, c.style);
    EXPECT_EQ(m.width, c.width);
    EXPECT_EQ(m.height, c.height);
    EXPECT_EQ(text_width(c.text, c.style), c.width);
    // The ink box placed at (5, 7) must be the box at the origin shifted by that amount. The
    // layout width, the raster width and text_width must all agree.
    EXPECT_EQ(ink_box(c.text, 5, 7, c.style), c.ink.moved(5, 7));
  }
}

TEST(Font, DrawsOnlyInkInOneExactColour) {
  scan::Image img(40, 20);
  img.fill(0xff102030);
  draw_text(img, 2, 1, "日", 0xffff8888);
  const TextMask m = rasterize("日");
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      // A pixel counts as ink only if it falls inside the mask placed at (2, 1) and its mask bit
      // is set. Every other pixel must keep the background exactly, with no blending.
      const bool ink = x >= 2 && y >= 1 && x < 2 + m.width && y < 1 + m.height && m.at(x - 2, y - 1);
      ASSERT_EQ(img.at(x, y), ink ? 0xffff8888u : 0xff102030u) << x << "," << y;
    }
}

TEST(Font, OutlineIsTheRingAroundTheInk) {
  scan::Image img(24, 20);
  img.fill(0xffe0502a);
  draw_text_outlined(img, 3, 2, "主", 0xfffffc00, 0xff3c1000);
  const TextMask m = rasterize("主");
  auto ink = [&](int x, int y) { return x >= 3 && y >= 2 && x < 3 + m.width && y < 2 + m.height && m.at(x - 3, y - 2); };
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      bool near = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) near |= ink(x + dx, y + dy);
      // Ink takes priority over outline. A non-ink pixel gets the outline colour if any of its
      // eight neighbours is ink, and anything farther away keeps the background.
      const scan::Argb want = ink(x, y) ? 0xfffffc00u : near ? 0xff3c1000u : 0xffe0502au;
      ASSERT_EQ(img.at(x, y), want) << x << "," << y;
    }
}

TEST(Font, ClipsAtTheImageEdges) {
  scan::Image img(10, 10);
  // The text starts off the top-left corner, so drawing it must clip rather than write outside the
  // 10 by 10 image.
  draw_text_outlined(img, -12, -9, "立即参与", 0xffffffff, 0xff000000, {true, 2});
  draw_text(img, 8, 8, "BOSS", 0xffffffff);
  // "BOSS" drawn at (8, 8) reaches the last pixel, so that pixel must no longer hold the zero the
  // test expects in an unfilled image.
  EXPECT_NE(img.at(9, 9), 0u);
}

// Every text any stage draws has its glyphs baked in (re-run
// make_font_glyphs.py after adding a caption).
TEST(Font, EveryDrawnTextHasItsGlyphs) {
  // Every stage is built in both looks, and each widget's text is decoded code point by code
  // point.
  for (const char* look : {"plain", "xp"})
    for (testing::Stage& s : testing::make_stages(std::string("look ") + look + "\n")) {
      const Ui ui = s.world->build_ui();
      for (const Widget& w : ui.widgets())
        for (char32_t cp : decode_utf8(w.text)) EXPECT_TRUE(has_glyph(cp)) << s.label << ": " << w.text;
    }
}

}  // namespace
}  // namespace vxmr::sim
