// The practice game's text. The xp look's pixel font: GNU Unifont glyphs
// baked into the program (font_glyphs.inc, made by make_font_glyphs.py), 16
// pixels high, 8 wide for Latin letters and digits, 16 wide for CJK, drawn in
// one solid colour without smoothing. The plain look's smooth text: a real
// font drawn anti-aliased (smooth_font.h), 16 pixels a line, blended into
// what lies behind it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scan/image.h"
#include "sim/geometry.h"

namespace vxmr::sim {

constexpr int kGlyphHeight = 16;

struct TextStyle {
  bool bold = false;    // every ink pixel doubled one font pixel to the right (pixel font)
  int scale = 1;        // each font pixel becomes scale x scale pixels; smooth: a line of 16 x scale
  bool smooth = false;  // the real font, anti-aliased
};

// Smooth text's "ink" for boxes and masks: pixels covered at least this much
// (of 255), where a dictionary entry cut from the text starts its edge.
constexpr int kSmoothInkCoverage = 64;

// The text's ink as a bitmap the size of its layout box (advance width by
// glyph height, both times scale). A character without a glyph is drawn as a
// hollow box (pixel font).
struct TextMask {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> ink;  // row-major, 1 = ink

  bool at(int x, int y) const { return ink[std::size_t(y) * std::size_t(width) + std::size_t(x)] != 0; }
};

// UTF-8 to code points; a malformed sequence becomes U+FFFD.
std::u32string decode_utf8(std::string_view text);

bool has_glyph(char32_t cp);

TextMask rasterize(std::string_view utf8, TextStyle style = {});
int text_width(std::string_view utf8, TextStyle style = {});
inline int text_height(TextStyle style = {}) { return kGlyphHeight * style.scale; }

// Tight box around the ink of the text drawn with its layout box at (x, y).
Rect ink_box(std::string_view utf8, int x, int y, TextStyle style = {});

// Ink pixels set to colour, smooth text blended by its coverage; nothing else
// is touched. Clipped to the image.
void draw_text(scan::Image& image, int x, int y, std::string_view utf8, scan::Argb colour,
               TextStyle style = {});

// The same text with a one-pixel ring (the eight neighbours of the ink that
// are not ink; smooth text: of the pixels at least half covered) in outline
// colour, drawn first.
void draw_text_outlined(scan::Image& image, int x, int y, std::string_view utf8, scan::Argb colour,
                        scan::Argb outline, TextStyle style = {});

}  // namespace vxmr::sim
