// The practice game's pixel font: GNU Unifont glyphs baked into the program
// (font_glyphs.inc, made by make_font_glyphs.py), 16 pixels high, 8 wide for
// Latin letters and digits, 16 wide for CJK. Text is drawn in one solid
// colour without smoothing, so a text's pixels in its colour form the same
// bitmap on every system; the recognition dictionary relies on that.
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
  bool bold = false;  // every ink pixel doubled one font pixel to the right
  int scale = 1;      // each font pixel becomes scale x scale pixels
};

// The text's ink as a bitmap the size of its layout box (advance width by
// glyph height, both times scale). A character without a glyph is drawn as a
// hollow box.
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

// Ink pixels set to colour; nothing else is touched. Clipped to the image.
void draw_text(scan::Image& image, int x, int y, std::string_view utf8, scan::Argb colour,
               TextStyle style = {});

// The same text with a one-pixel ring (the eight neighbours of the ink that
// are not ink) in outline colour, drawn first.
void draw_text_outlined(scan::Image& image, int x, int y, std::string_view utf8, scan::Argb colour,
                        scan::Argb outline, TextStyle style = {});

}  // namespace vxmr::sim
