/*
 * Loads one font face on first use into a single process-wide Face guarded by a mutex, then caches
 * glyph bitmaps by code point and pixel size and composes coverage masks for text. Every public
 * function takes the lock and calls load first. load tries only once: a failure is kept in error,
 * and later calls return empty results without trying again. set_smooth_font_folder has an effect
 * only before that first attempt.
 */
#include "sim/smooth_font.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include "base/file_path.h"
#include "sim/font.h"

namespace vxmr::sim {
namespace {

struct Glyph {
  // x0 and y0 are the bitmap's top-left corner relative to the pen and the baseline, with y
  // growing downwards.
  int x0 = 0, y0 = 0, width = 0, height = 0;  // bitmap box relative to pen and baseline
  int advance = 0;
  std::vector<std::uint8_t> alpha;
};

// The glyph map holds every cached Glyph. Inserting into std::map moves no nodes, so references
// handed out by glyph() stay valid.
struct Face {
  std::mutex mu;
  std::filesystem::path folder;
  bool tried = false;
  std::string error;
  std::vector<unsigned char> bytes;
  stbtt_fontinfo info{};
  std::map<std::pair<char32_t, int>, Glyph> glyphs;
};

Face& face() {
  static Face f;
  return f;
}

bool read_whole(const std::filesystem::path& file, std::vector<unsigned char>& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // An empty file counts as unreadable, so the next place is tried.
  return !out.empty();
}

// With f.mu held.
bool load(Face& f) {
  // tried makes this run once. After that, an empty error means the face loaded.
  if (f.tried) return f.error.empty();
  f.tried = true;
  std::vector<std::filesystem::path> places;
  if (!f.folder.empty()) places.push_back(f.folder / std::string(kSmoothFontFile));
  places.push_back(vxmr::utf8_path(kSmoothFontSystemPath));
  for (const auto& p : places) {
    // Only an unreadable place moves the search on. A file that is read but cannot be parsed ends
    // the search with an error.
    if (!read_whole(p, f.bytes)) continue;
    // Index 0 takes the first face of the font collection.
    const int offset = stbtt_GetFontOffsetForIndex(f.bytes.data(), 0);
    if (offset >= 0 && stbtt_InitFont(&f.info, f.bytes.data(), offset)) return true;
    f.error = vxmr::utf8_of(p) + ": not a font file stb_truetype can read";
    return false;
  }
  f.error = std::string("no ") + std::string(kSmoothFontFile) + " beside the game nor at " +
            std::string(kSmoothFontSystemPath) + " (fonts-wqy-microhei)";
  return false;
}

// Stems darkened: two thirds covered shows full.
std::uint8_t darken(unsigned a) { return std::uint8_t(std::min(255u, a * 3 / 2)); }

// With f.mu held and the face loaded.
const Glyph& glyph(Face& f, char32_t cp, int pixels) {
  const auto key = std::make_pair(cp, pixels);
  if (auto it = f.glyphs.find(key); it != f.glyphs.end()) return it->second;
  Glyph g;
  // The scale maps font units so the face's ascent-to-descent height spans `pixels`.
  const float scale = stbtt_ScaleForPixelHeight(&f.info, float(pixels));
  int advance = 0, bearing = 0;
  stbtt_GetCodepointHMetrics(&f.info, int(cp), &advance, &bearing);
  // Each glyph's advance is rounded on its own, and both smooth_width and smooth_coverage sum
  // these rounded values, so their widths agree.
  g.advance = int(std::lround(advance * scale));
  int x1 = 0, y1 = 0;
  stbtt_GetCodepointBitmapBox(&f.info, int(cp), scale, scale, &g.x0, &g.y0, &x1, &y1);
  g.width = std::max(0, x1 - g.x0);
  g.height = std::max(0, y1 - g.y0);
  g.alpha.assign(std::size_t(g.width) * std::size_t(g.height), 0);
  // A glyph with an empty box, such as a space, is not rasterised but keeps its advance.
  if (!g.alpha.empty())
    stbtt_MakeCodepointBitmap(&f.info, g.alpha.data(), g.width, g.height, g.width, scale, scale, int(cp));
  for (auto& a : g.alpha) a = darken(a);
  return f.glyphs.emplace(key, std::move(g)).first->second;
}

}  // namespace

void set_smooth_font_folder(const std::filesystem::path& folder) {
  Face& f = face();
  std::lock_guard lock(f.mu);
  if (!f.tried) f.folder = folder;
}

std::string smooth_font_problem() {
  Face& f = face();
  std::lock_guard lock(f.mu);
  return load(f) ? std::string() : f.error;
}

int smooth_width(std::string_view utf8, int pixels) {
  Face& f = face();
  std::lock_guard lock(f.mu);
  // Without a face, every text measures 0.
  if (!load(f)) return 0;
  int pen = 0;
  for (char32_t cp : decode_utf8(utf8)) pen += glyph(f, cp, pixels).advance;
  return pen;
}

Coverage smooth_coverage(std::string_view utf8, int pixels) {
  Face& f = face();
  std::lock_guard lock(f.mu);
  Coverage c;
  if (!load(f)) return c;
  const float scale = stbtt_ScaleForPixelHeight(&f.info, float(pixels));
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&f.info, &ascent, &descent, &gap);
  // The baseline sits at the rounded, scaled ascent. Anything below `pixels` rows, such as a deep
  // descender, is clipped.
  const int baseline = int(std::lround(ascent * scale));
  const auto cps = decode_utf8(utf8);
  int pen = 0;
  // The first pass only measures, so the buffer is allocated once at its final width before the
  // second pass draws.
  for (char32_t cp : cps) pen += glyph(f, cp, pixels).advance;
  c.width = pen;
  c.height = pixels;
  c.alpha.assign(std::size_t(c.width) * std::size_t(c.height), 0);
  pen = 0;
  for (char32_t cp : cps) {
    const Glyph& g = glyph(f, cp, pixels);
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) {
        const int cx = pen + g.x0 + x, cy = baseline + g.y0 + y;
        // Pixels outside the box are dropped, for example a first glyph with a negative x0.
        if (cx < 0 || cy < 0 || cx >= c.width || cy >= c.height) continue;
        std::uint8_t& to = c.alpha[std::size_t(cy) * std::size_t(c.width) + std::size_t(cx)];
        // The maximum, not the sum, keeps overlapping glyphs within 255.
        to = std::max(to, g.alpha[std::size_t(y) * std::size_t(g.width) + std::size_t(x)]);
      }
    pen += g.advance;
  }
  return c;
}

}  // namespace vxmr::sim
