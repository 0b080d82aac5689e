/*
 * Measures and draws text in two modes chosen by the style. One is a bitmap font from a glyph
 * table, scaled in whole-pixel blocks and made bold by a one-pixel shift; the other is the smooth
 * font's coverage. decode_utf8 turns the input into code points, and rasterize builds a 0/1 ink
 * mask whose width is text_width. ink_box, draw_text and draw_text_outlined work from that mask or
 * from the coverage. Characters missing from the table are drawn as a hollow box.
 */
#include "sim/font.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "sim/canvas.h"
#include "sim/smooth_font.h"

namespace vxmr::sim {
namespace {

struct Glyph {
  char32_t cp;
  std::uint8_t width;
  std::array<std::uint16_t, kGlyphHeight> rows;  // bit 15 = leftmost pixel
};

constexpr Glyph kGlyphs[] = {
#include "sim/font_glyphs.inc"
};

// Shown for characters the table lacks: an 8 x 16 hollow box.
constexpr Glyph kMissing = {0, 8, {0, 0, 0x7e00, 0x4200, 0x4200, 0x4200, 0x4200, 0x4200, 0x4200,
                                   0x4200, 0x4200, 0x4200, 0x4200, 0x7e00, 0, 0}};

// A binary search by code point, which needs the included table sorted ascending by cp. It returns
// null when the code point is absent.
const Glyph* find_glyph(char32_t cp) {
  auto it = std::lower_bound(std::begin(kGlyphs), std::end(kGlyphs), cp,
                             [](const Glyph& g, char32_t c) { return g.cp < c; });
  return it != std::end(kGlyphs) && it->cp == cp ? &*it : nullptr;
}

const Glyph& glyph_or_box(char32_t cp) {
  const Glyph* g = find_glyph(cp);
  return g ? *g : kMissing;
}

// Bold adds one font pixel per glyph before scaling, so an 8-wide glyph in bold at scale 2
// advances 18 pixels.
int advance(const Glyph& g, TextStyle style) { return (g.width + (style.bold ? 1 : 0)) * style.scale; }

int smooth_pixels(TextStyle style) { return kGlyphHeight * std::max(1, style.scale); }

// Mixes colour over the pixel with alpha a, rounding to nearest. With a at 255 the result is
// colour itself. An a of zero or less, or a point off the image, changes nothing.
void blend(scan::Image& image, int x, int y, scan::Argb colour, int a) {
  if (a <= 0 || x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
  const scan::Argb under = image.at(x, y);
  auto mix = [&](int fg, int bg) { return std::uint8_t((fg * a + bg * (255 - a) + 127) / 255); };
  image.set(x, y, scan::argb(mix(scan::red_of(colour), scan::red_of(under)), mix(scan::green_of(colour), scan::green_of(under)),
                             mix(scan::blue_of(colour), scan::blue_of(under))));
}

}  // namespace

std::u32string decode_utf8(std::string_view text) {
  std::u32string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    // Length from the lead byte: 0xxxxxxx gives 1, 110xxxxx gives 2, 1110xxxx gives 3 and 11110xxx
    // gives 4. A continuation byte or anything else gives 0.
    int len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xe ? 3 : (b0 >> 3) == 0x1e ? 4 : 0;
    // An invalid lead byte, or a sequence cut off by the end of the text, yields U+FFFD and
    // decoding resumes at the next byte. Each continuation byte that follows then gives its own
    // replacement.
    if (len == 0 || i + std::size_t(len) > text.size()) {
      out.push_back(0xfffd);
      ++i;
      continue;
    }
    char32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1f) : len == 3 ? (b0 & 0x0f) : (b0 & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      const auto b = static_cast<unsigned char>(text[i + std::size_t(k)]);
      if ((b & 0xc0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (b & 0x3f);
    }
    if (!ok) {
      out.push_back(0xfffd);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += std::size_t(len);
  }
  return out;
}

bool has_glyph(char32_t cp) { return find_glyph(cp) != nullptr; }

int text_width(std::string_view utf8, TextStyle style) {
  if (style.smooth) return smooth_width(utf8, smooth_pixels(style));
  int w = 0;
  for (char32_t cp : decode_utf8(utf8)) w += advance(glyph_or_box(cp), style);
  return w;
}

TextMask rasterize(std::string_view utf8, TextStyle style) {
  if (style.smooth) {
    const Coverage c = smooth_coverage(utf8, smooth_pixels(style));
    TextMask m{c.width, c.height, std::vector<std::uint8_t>(c.alpha.size())};
    // Smooth coverage is turned into a 0/1 mask by treating anything at kSmoothInkCoverage or
    // above as ink.
    for (std::size_t i = 0; i < c.alpha.size(); ++i) m.ink[i] = c.alpha[i] >= kSmoothInkCoverage;
    return m;
  }
  const int s = std::max(1, style.scale);
  style.scale = s;
  TextMask m;
  m.width = text_width(utf8, style);
  m.height = text_height(style);
  m.ink.assign(std::size_t(m.width) * std::size_t(m.height), 0);
  // Each font pixel fills an s x s block, and columns past the mask's width are dropped.
  auto set = [&](int fx, int fy) {  // font pixel -> s x s block
    for (int dy = 0; dy < s; ++dy)
      for (int dx = 0; dx < s; ++dx) {
        const int x = fx * s + dx, y = fy * s + dy;
        if (x < m.width) m.ink[std::size_t(y) * std::size_t(m.width) + std::size_t(x)] = 1;
      }
  };
  int pen = 0;  // in font pixels
  for (char32_t cp : decode_utf8(utf8)) {
    const Glyph& g = glyph_or_box(cp);
    for (int r = 0; r < kGlyphHeight; ++r)
      for (int c = 0; c < g.width; ++c)
        if (g.rows[std::size_t(r)] & (0x8000u >> c)) {
          set(pen + c, r);
          if (style.bold) set(pen + c + 1, r);
        }
    // advance is in output pixels and is a multiple of s, so dividing by s gives the pen step in
    // font pixels; a bold 8-wide glyph at s 2 moves the pen 9.
    pen += advance(g, style) / s;
  }
  return m;
}

Rect ink_box(std::string_view utf8, int x, int y, TextStyle style) {
  const TextMask m = rasterize(utf8, style);
  // The box starts empty, with the minimums at the far edge and the maximums at -1, so the first
  // ink pixel sets all four. With no ink at all, the result is a zero-sized box at x, y.
  int x0 = m.width, y0 = m.height, x1 = -1, y1 = -1;
  for (int yy = 0; yy < m.height; ++yy)
    for (int xx = 0; xx < m.width; ++xx)
      if (m.at(xx, yy)) {
        x0 = std::min(x0, xx);
        x1 = std::max(x1, xx);
        y0 = std::min(y0, yy);
        y1 = std::max(y1, yy);
      }
  if (x1 < 0) return {x, y, 0, 0};
  return {x + x0, y + y0, x1 - x0 + 1, y1 - y0 + 1};
}

void draw_text(scan::Image& image, int x, int y, std::string_view utf8, scan::Argb colour, TextStyle style) {
  if (style.smooth) {
    const Coverage c = smooth_coverage(utf8, smooth_pixels(style));
    for (int yy = 0; yy < c.height; ++yy)
      for (int xx = 0; xx < c.width; ++xx) blend(image, x + xx, y + yy, colour, c.at(xx, yy));
    return;
  }
  const TextMask m = rasterize(utf8, style);
  for (int yy = 0; yy < m.height; ++yy)
    for (int xx = 0; xx < m.width; ++xx)
      if (m.at(xx, yy)) put_pixel(image, x + xx, y + yy, colour);
}

void draw_text_outlined(scan::Image& image, int x, int y, std::string_view utf8, scan::Argb colour,
                        scan::Argb outline, TextStyle style) {
  if (style.smooth) {
    const Coverage c = smooth_coverage(utf8, smooth_pixels(style));
    auto solid = [&](int xx, int yy) {
      return xx >= 0 && yy >= 0 && xx < c.width && yy < c.height && c.at(xx, yy) >= 128;
    };
    // The loops run one pixel beyond each side so the outline can also surround ink on the edge.
    // Every non-solid pixel next to a solid one, diagonals included, gets the outline colour, and
    // the text is then blended on top.
    for (int yy = -1; yy <= c.height; ++yy)
      for (int xx = -1; xx <= c.width; ++xx) {
        if (solid(xx, yy)) continue;
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy)
          for (int dx = -1; dx <= 1 && !near; ++dx) near = solid(xx + dx, yy + dy);
        if (near) put_pixel(image, x + xx, y + yy, outline);
      }
    draw_text(image, x, y, utf8, colour, style);
    return;
  }
  const TextMask m = rasterize(utf8, style);
  auto ink = [&](int xx, int yy) { return xx >= 0 && yy >= 0 && xx < m.width && yy < m.height && m.at(xx, yy); };
  for (int yy = -1; yy <= m.height; ++yy)
    for (int xx = -1; xx <= m.width; ++xx) {
      // Bitmap mode draws ink and outline in one pass, because a pixel is either ink or a
      // neighbour of ink, never both.
      if (ink(xx, yy)) {
        put_pixel(image, x + xx, y + yy, colour);
        continue;
      }
      bool near = false;
      for (int dy = -1; dy <= 1 && !near; ++dy)
        for (int dx = -1; dx <= 1 && !near; ++dx) near = ink(xx + dx, yy + dy);
      if (near) put_pixel(image, x + xx, y + yy, outline);
    }
}

}  // namespace vxmr::sim
