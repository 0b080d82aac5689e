// A game-like frame for the benchmarks (1280 x 800 unless asked otherwise): a
// noisy landscape, UI panels with borders, buttons of one style with
// text-like captions, and a quest tracker on the right with coloured text
// strokes. A flat frame would make every search trivially fast; this one
// offers near misses everywhere.
#pragma once

#include <random>
#include <utility>
#include <vector>

#include "scan/dictionary.h"
#include "scan/image.h"

namespace vxmr::scan::bench {

constexpr int kFrameW = 1280, kFrameH = 800;
constexpr Argb kFace = argb(0x6b, 0x4a, 0x2c), kBorder = argb(0x2a, 0x1a, 0x0e), kCaption = argb(0xf0, 0xe6, 0xc8);
constexpr Argb kMarker = argb(0xff, 0x88, 0x88);

inline Argb jitter(std::mt19937& rng, Argb c, int amount) {
  std::uniform_int_distribution<int> d(-amount, amount);
  auto ch = [&](int v) { v += d(rng); return std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); };
  return argb(ch(red_of(c)), ch(green_of(c)), ch(blue_of(c)));
}

// Random text-like strokes (short horizontal and vertical runs) in a w x h cell.
inline std::vector<std::uint8_t> strokes(std::mt19937& rng, int w, int h, int count) {
  std::vector<std::uint8_t> m(std::size_t(w * h));
  std::uniform_int_distribution<int> d(0, 1 << 20);
  for (int s = 0; s < count; ++s) {
    const bool horizontal = d(rng) % 2;
    const int len = 3 + d(rng) % (horizontal ? w / 2 : h / 2 + 1);
    int x = d(rng) % w, y = d(rng) % h;
    for (int k = 0; k < len && x < w && y < h; ++k) {
      m[std::size_t(y * w + x)] = 1;
      horizontal ? ++x : ++y;
    }
  }
  return m;
}

inline void draw_mask(Image& im, const std::vector<std::uint8_t>& m, int w, int h, int x0, int y0, Argb c) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (m[std::size_t(y * w + x)]) im.set(x0 + x, y0 + y, c);
}

// A 60 x 30 button of the game's style with a caption of `seed`.
inline Image button(unsigned seed) {
  std::mt19937 rng(seed);
  Image b(60, 30);
  b.fill(kFace);
  for (int x = 0; x < 60; ++x) b.set(x, 0, kBorder), b.set(x, 29, kBorder);
  for (int y = 0; y < 30; ++y) b.set(0, y, kBorder), b.set(59, y, kBorder);
  // Four characters of 11 x 12, like a two-to-four character caption.
  for (int c = 0; c < 4; ++c) draw_mask(b, strokes(rng, 11, 12, 5), 11, 12, 7 + c * 12, 9, kCaption);
  return b;
}

inline void paste(Image& dst, const Image& src, int x0, int y0) {
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x) dst.set(x0 + x, y0 + y, src.at(x, y));
}

inline Image game_frame(int width = kFrameW, int height = kFrameH) {
  std::mt19937 rng(2024);
  Image f(width, height);
  // Landscape: gradients with noise.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Argb base = argb(std::uint8_t(40 + y * 120 / height), std::uint8_t(90 + (x * 60 / width)),
                             std::uint8_t(60 + ((x + y) % 97)));
      f.set(x, y, jitter(rng, base, 10));
    }
  std::uniform_int_distribution<int> d(0, 1 << 20);
  // Panels with text lines.
  const Argb text_colours[] = {kCaption, argb(0xff, 0xfc, 0x00), kMarker, argb(0x00, 0xff, 0x00), argb(0xff, 0xff, 0xff)};
  for (int p = 0; p < 8; ++p) {
    const int w = 150 + d(rng) % 200, h = 80 + d(rng) % 200;
    const int x0 = d(rng) % (width - w), y0 = d(rng) % (height - h);
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x)
        f.set(x, y, (x == x0 || y == y0 || x == x0 + w - 1 || y == y0 + h - 1) ? kBorder : jitter(rng, argb(0x30, 0x26, 0x1c), 4));
    for (int line = y0 + 6; line + 12 < y0 + h; line += 16)
      for (int c = x0 + 6; c + 11 < x0 + w; c += 12)
        draw_mask(f, strokes(rng, 11, 12, 4), 11, 12, c, line, text_colours[d(rng) % 5]);
  }
  // Buttons of the same style with other captions.
  for (int b = 0; b < 12; ++b) paste(f, button(100 + unsigned(b)), 20 + (b % 6) * 150, height - 160 + (b / 6) * 45);
  // The quest tracker: the right quarter, text in several colours.
  for (int line = 20; line + 12 < height; line += 18)
    for (int c = width * 3 / 4 + 10; c + 11 < width; c += 12)
      if (d(rng) % 4) draw_mask(f, strokes(rng, 11, 12, 4), 11, 12, c, line, text_colours[d(rng) % 5]);
  return f;
}

// A four-character dictionary entry drawn like the tracker's text.
inline Glyph word_glyph(unsigned seed) {
  std::mt19937 rng(seed);
  const int w = 4 * 12 - 1, h = 12;
  std::vector<std::uint8_t> ink(std::size_t(w * h));
  for (int c = 0; c < 4; ++c) {
    const auto m = strokes(rng, 11, 12, 5);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 11; ++x) ink[std::size_t(y * w + c * 12 + x)] = m[std::size_t(y * 11 + x)];
  }
  return make_glyph("推荐升级", w, h, std::move(ink));
}

// The same entry as version 2, compared two-sided: its strokes ink, the
// pixels beside them edge (as anti-aliased text leaves them).
inline Glyph word_glyph_v2(unsigned seed) {
  const Glyph g = word_glyph(seed);
  std::vector<std::uint8_t> edge(g.ink.size());
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x) {
      bool beside = false;
      for (auto [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
        const int nx = x + dx, ny = y + dy;
        beside = beside || (nx >= 0 && ny >= 0 && nx < g.width && ny < g.height && g.ink[std::size_t(ny * g.width + nx)]);
      }
      edge[std::size_t(y * g.width + x)] = beside && !g.ink[std::size_t(y * g.width + x)];
    }
  return make_glyph_v2(g.name, g.width, g.height, g.ink, std::move(edge));
}

}  // namespace vxmr::scan::bench
