// Texts drawn by a real font renderer: FreeType, anti-aliased, on CJK faces
// from Debian's font packages (scripts/setup-machine.sh installs them). What
// a game's own text drawing puts on screen: strokes mostly partly covered,
// blended into whatever lies behind them.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "scan/image.h"

namespace vxmr::scan::test {

struct FontFace {
  const char* name;     // for messages and tables
  const char* file;     // a font file or collection
  int index;            // the face in a collection
  const char* package;  // the Debian package that installs it
};

inline constexpr FontFace kWqyMicroHei{"WenQuanYi Micro Hei", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0,
                                       "fonts-wqy-microhei"};
inline constexpr FontFace kArphicUming{"AR PL UMing", "/usr/share/fonts/truetype/arphic/uming.ttc", 0,
                                       "fonts-arphic-uming"};

// How much of each pixel a text covers (0 to 255), in a box as tall as the
// face's line at that size and as wide as the pen moved, so that texts of one
// face and size drawn at one point share their baseline.
struct Coverage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> alpha;

  std::uint8_t at(int x, int y) const { return alpha[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

namespace detail {

inline std::vector<char32_t> code_points(std::string_view s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int n = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1f) : n == 3 ? (c & 0x0f) : (c & 0x07);
    for (int k = 1; k < n && i + std::size_t(k) < s.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + std::size_t(k)]) & 0x3f);
    out.push_back(cp);
    i += std::size_t(n);
  }
  return out;
}

// One library and the faces opened from it, for the whole test program.
class Faces {
 public:
  static Faces& get() {
    static Faces f;
    return f;
  }
  FT_Face open(const FontFace& face) {
    if (!library_) return nullptr;
    const auto key = std::make_pair(std::string(face.file), face.index);
    if (auto it = faces_.find(key); it != faces_.end()) return it->second;
    FT_Face f = nullptr;
    if (FT_New_Face(library_, face.file, face.index, &f) != 0) f = nullptr;
    faces_.emplace(key, f);
    return f;
  }
  ~Faces() {
    for (auto& [key, f] : faces_)
      if (f) FT_Done_Face(f);
    if (library_) FT_Done_FreeType(library_);
  }

 private:
  Faces() {
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
  }
  FT_Library library_ = nullptr;
  std::map<std::pair<std::string, int>, FT_Face> faces_;
};

}  // namespace detail

// The text at `pixels` pixels per em, one line, hinted as FreeType hints by
// default; anti-aliased unless `crisp` (then 1-bit, as a bitmap font draws).
// Nothing when the face cannot be opened (its package is not installed).
inline std::optional<Coverage> render_text(const FontFace& face, int pixels, std::string_view text,
                                           bool crisp = false) {
  FT_Face f = detail::Faces::get().open(face);
  if (!f || FT_Set_Pixel_Sizes(f, 0, FT_UInt(pixels)) != 0) return std::nullopt;
  const int ascender = int(f->size->metrics.ascender >> 6);
  const int descender = int(-(f->size->metrics.descender >> 6));
  const FT_Int32 flags = FT_LOAD_RENDER | (crisp ? FT_LOAD_TARGET_MONO : FT_LOAD_NO_BITMAP);
  struct Placed {
    int x, y, w, h, pitch;
    bool mono;
    std::vector<std::uint8_t> rows;
  };
  std::vector<Placed> placed;
  int pen = 0;
  for (char32_t cp : detail::code_points(text)) {
    if (FT_Load_Char(f, cp, flags) != 0) return std::nullopt;
    const FT_GlyphSlot g = f->glyph;
    const FT_Bitmap& b = g->bitmap;
    Placed p{pen + g->bitmap_left, ascender - g->bitmap_top, int(b.width), int(b.rows), int(b.pitch),
             b.pixel_mode == FT_PIXEL_MODE_MONO, {}};
    const int row_bytes = std::abs(p.pitch);
    for (int r = 0; r < p.h; ++r) p.rows.insert(p.rows.end(), b.buffer + r * b.pitch, b.buffer + r * b.pitch + row_bytes);
    p.pitch = row_bytes;
    placed.push_back(std::move(p));
    pen += int(g->advance.x >> 6);
  }
  Coverage c;
  c.width = std::max(pen, 1);
  c.height = ascender + descender;
  c.alpha.assign(std::size_t(c.width) * std::size_t(c.height), 0);
  for (const Placed& p : placed)
    for (int r = 0; r < p.h; ++r)
      for (int col = 0; col < p.w; ++col) {
        const int x = p.x + col, y = p.y + r;
        if (x < 0 || y < 0 || x >= c.width || y >= c.height) continue;
        const std::uint8_t* row = p.rows.data() + std::size_t(r) * std::size_t(p.pitch);
        const std::uint8_t a = p.mono ? ((row[col / 8] >> (7 - col % 8)) & 1 ? 255 : 0) : row[col];
        std::uint8_t& to = c.alpha[std::size_t(y) * std::size_t(c.width) + std::size_t(x)];
        to = std::max(to, a);
      }
  return c;
}

// Draws the coverage in a colour with its top-left at (x0, y0), blending as a
// renderer does: each pixel moves from what is there towards the colour by
// its coverage.
inline void draw_coverage(Image& image, const Coverage& c, int x0, int y0, Argb colour) {
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      const int a = c.at(x, y);
      const int px = x0 + x, py = y0 + y;
      if (a == 0 || px < 0 || py < 0 || px >= image.width() || py >= image.height()) continue;
      const Argb under = image.at(px, py);
      auto mix = [&](int fg, int bg) { return std::uint8_t((fg * a + bg * (255 - a) + 127) / 255); };
      image.set(px, py, argb(mix(red_of(colour), red_of(under)), mix(green_of(colour), green_of(under)),
                             mix(blue_of(colour), blue_of(under))));
    }
}

// The box of the pixels a coverage touches at all: x, y, width, height.
struct InkBox {
  int x = 0, y = 0, width = 0, height = 0;
};

inline InkBox ink_box(const Coverage& c) {
  int x0 = c.width, y0 = c.height, x1 = -1, y1 = -1;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      if (c.at(x, y)) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  return x1 < 0 ? InkBox{} : InkBox{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace vxmr::scan::test
