// Fixtures and naive reference implementations for the scan tests.
//
// The oracles restate the search rules in the plainest nested loops, without
// sharing any code with the searches they check.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "scan/image.h"
#include "scan/search_types.h"

namespace vxmr::scan::test {

// Colours of the ASCII-art fixtures: red and blue differ only by a channel
// swap, so a decoder or comparison that swaps them fails.
constexpr Argb kRed = argb(0xe0, 0x20, 0x10);
constexpr Argb kBlue = argb(0x10, 0x20, 0xe0);
constexpr Argb kGrey = argb(0x80, 0x80, 0x80);
constexpr Argb kWhite = argb(0xff, 0xff, 0xff);
constexpr Argb kBlack = argb(0, 0, 0);
constexpr Argb kGreen = argb(0x20, 0xc0, 0x30);
constexpr Argb kYellow = argb(0xff, 0xfc, 0x00);

inline const std::map<char, Argb>& palette() {
  static const std::map<char, Argb> p = {{'R', kRed},   {'B', kBlue},  {'.', kGrey},   {'W', kWhite},
                                         {'K', kBlack}, {'G', kGreen}, {'Y', kYellow}};
  return p;
}

inline Image from_art(const std::vector<std::string>& rows) {
  Image im(int(rows.empty() ? 0 : rows[0].size()), int(rows.size()));
  for (int y = 0; y < im.height(); ++y)
    for (int x = 0; x < im.width(); ++x) im.set(x, y, palette().at(rows[std::size_t(y)][std::size_t(x)]));
  return im;
}

inline void paste(Image& dst, const Image& src, int x0, int y0) {
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x)
      if (x0 + x >= 0 && y0 + y >= 0 && x0 + x < dst.width() && y0 + y < dst.height()) dst.set(x0 + x, y0 + y, src.at(x, y));
}

// A copy of an image with `pad` extra pixels per row, the padding filled with
// `pad_colour` (pick one that would match, so reading padding shows up).
struct StridedFrame {
  std::vector<Argb> pixels;
  ImageView view;
};

inline StridedFrame strided(const Image& im, int pad, Argb pad_colour) {
  StridedFrame f;
  const int w = im.width() + pad;
  f.pixels.assign(std::size_t(w) * std::size_t(im.height()), pad_colour);
  for (int y = 0; y < im.height(); ++y)
    for (int x = 0; x < im.width(); ++x) f.pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)] = im.at(x, y);
  f.view = {reinterpret_cast<const std::uint8_t*>(f.pixels.data()), im.width(), im.height(), std::ptrdiff_t(w) * 4};
  return f;
}

inline bool near(Argb a, Argb b, int tol) {
  for (int sh = 0; sh < 24; sh += 8) {
    int d = int((a >> sh) & 0xff) - int((b >> sh) & 0xff);
    if (d < -tol || d > tol) return false;
  }
  return true;
}

// A fresh folder under the system's temporary folder, removed afterwards.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::random_device rd;
    path = std::filesystem::temp_directory_path() / ("vxmr_scan_test_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
};

// ---- oracles -----------------------------------------------------------------

// Which template pixels count, restated: background = shared corner colour
// and the face (the colour covering most other pixels, if at least a third of
// all; ties: lower colour value); counted = foreground plus background pixels
// touching foreground (8-way). Without foreground, the face is foreground; all
// pixels count when the corners differ or nothing is foreground even then.
inline std::vector<int> oracle_counted(const Image& t) {
  const int w = t.width(), h = t.height();
  std::vector<int> c(std::size_t(w * h), 1);
  const Argb bg = t.at(0, 0);
  if (!(near(t.at(w - 1, 0), bg, 16) && near(t.at(0, h - 1), bg, 16) && near(t.at(w - 1, h - 1), bg, 16))) return c;
  bool has_face = false;
  Argb face = 0;
  int best = 0;
  for (int i = 0; i < w * h; ++i) {
    const Argb cand = rgb_of(t.at(i % w, i / w));
    if (near(cand, bg, 16)) continue;
    int cover = 0;
    for (int j = 0; j < w * h; ++j) cover += !near(t.at(j % w, j / w), bg, 16) && near(t.at(j % w, j / w), cand, 16);
    if (cover > best || (cover == best && has_face && cand < face)) best = cover, face = cand, has_face = true;
  }
  has_face = has_face && 3 * best >= w * h;
  std::vector<int> fg(std::size_t(w * h));
  int nfg = 0;
  for (int pass = 0; pass < 2 && nfg == 0; ++pass) {
    if (pass == 1) has_face = false;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        nfg += fg[std::size_t(y * w + x)] = !near(t.at(x, y), bg, 16) && !(has_face && near(t.at(x, y), face, 16));
  }
  if (nfg == 0) return c;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int touch = 0;
      for (int yy = y - 1; yy <= y + 1; ++yy)
        for (int xx = x - 1; xx <= x + 1; ++xx)
          if (xx >= 0 && yy >= 0 && xx < w && yy < h && fg[std::size_t(yy * w + xx)]) touch = 1;
      c[std::size_t(y * w + x)] = touch;
    }
  return c;
}

// The clustering over a grid of positions, each judged by judge(x, y) ->
// (passes, score): first passing position in reading order, flood over
// 8-connected passing positions, best of them (ties: reading order).
template <class Judge>
FindResult oracle_first_cluster_with(int pos_w, int pos_h, Judge judge, int ox, int oy, int index) {
  if (pos_w <= 0 || pos_h <= 0) return {};
  std::vector<Score> s(std::size_t(pos_w * pos_h));
  std::vector<int> pass(std::size_t(pos_w * pos_h));
  for (int y = 0; y < pos_h; ++y)
    for (int x = 0; x < pos_w; ++x) {
      const auto [passes, v] = judge(x, y);
      s[std::size_t(y * pos_w + x)] = v;
      pass[std::size_t(y * pos_w + x)] = passes;
    }
  for (int y0 = 0; y0 < pos_h; ++y0)
    for (int x0 = 0; x0 < pos_w; ++x0) {
      if (!pass[std::size_t(y0 * pos_w + x0)]) continue;
      std::vector<int> seen(std::size_t(pos_w * pos_h));
      std::vector<std::pair<int, int>> todo{{x0, y0}};
      seen[std::size_t(y0 * pos_w + x0)] = 1;
      int bx = x0, by = y0;
      while (!todo.empty()) {
        auto [cx, cy] = todo.back();
        todo.pop_back();
        const Score& a = s[std::size_t(cy * pos_w + cx)];
        const Score& b = s[std::size_t(by * pos_w + bx)];
        const long long l = (long long)a.mismatches * b.counted, r = (long long)b.mismatches * a.counted;
        if (l < r || (l == r && (cy < by || (cy == by && cx < bx)))) bx = cx, by = cy;
        for (int y = cy - 1; y <= cy + 1; ++y)
          for (int x = cx - 1; x <= cx + 1; ++x)
            if (x >= 0 && y >= 0 && x < pos_w && y < pos_h && pass[std::size_t(y * pos_w + x)] &&
                !seen[std::size_t(y * pos_w + x)]) {
              seen[std::size_t(y * pos_w + x)] = 1;
              todo.push_back({x, y});
            }
      }
      return {index, ox + bx, oy + by};
    }
  return {};
}

// The similarity rule over a grid of scores (one share, passing at sim).
template <class ScoreAt>
FindResult oracle_first_cluster(int pos_w, int pos_h, double sim, ScoreAt score_at, int ox, int oy, int index) {
  return oracle_first_cluster_with(
      pos_w, pos_h,
      [&](int x, int y) {
        const Score v = score_at(x, y);
        return std::make_pair(v.counted > 0 && v.mismatches <= (1.0 - sim) * v.counted + 1e-6, v);
      },
      ox, oy, index);
}

// Every position scored, the best kept (ties: reading order): what a near
// miss reports. x is -1 when the grid has no position.
struct OracleBest {
  int x = -1, y = -1;
  Score score;
};

template <class ScoreAt>
OracleBest oracle_best(int pos_w, int pos_h, ScoreAt score_at) {
  OracleBest best;
  for (int y = 0; y < pos_h; ++y)
    for (int x = 0; x < pos_w; ++x) {
      const Score s = score_at(x, y);
      if (best.x < 0 || (long long)s.mismatches * best.score.counted < (long long)best.score.mismatches * s.counted)
        best = {x, y, s};
    }
  return best;
}

inline void clip(const Region& r, int fw, int fh, int* x0, int* y0, int* x1, int* y1) {
  *x0 = std::max(r.x1, 0), *y0 = std::max(r.y1, 0), *x1 = std::min(r.x2, fw), *y1 = std::min(r.y2, fh);
}

inline FindResult oracle_find_image(const Image& frame, const Region& r, const std::vector<const Image*>& ts, double sim) {
  int x0, y0, x1, y1;
  clip(r, frame.width(), frame.height(), &x0, &y0, &x1, &y1);
  for (std::size_t i = 0; i < ts.size(); ++i) {
    if (!ts[i]) continue;
    const Image& t = *ts[i];
    const auto counted = oracle_counted(t);
    auto score_at = [&](int px, int py) {
      Score sc;
      for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x)
          if (counted[std::size_t(y * t.width() + x)]) {
            ++sc.counted;
            sc.mismatches += !near(frame.at(x0 + px + x, y0 + py + y), t.at(x, y), 16);
          }
      return sc;
    };
    FindResult f = oracle_first_cluster(x1 - x0 - t.width() + 1, y1 - y0 - t.height() + 1, sim, score_at, x0, y0, int(i));
    if (f.found()) return f;
  }
  return {};
}

// Two-colour comparison restated: counted = pattern ink, or background touching
// ink, or screen ink; a pixel agrees when both are ink or both are not.
inline Score oracle_binary_score(const std::vector<int>& ink, int w, int h, const std::vector<int>& screen, int sw,
                                 int px, int py) {
  Score sc;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int t = ink[std::size_t(y * w + x)], s = screen[std::size_t((py + y) * sw + px + x)];
      int halo = 0;
      for (int yy = y - 1; yy <= y + 1; ++yy)
        for (int xx = x - 1; xx <= x + 1; ++xx)
          if (xx >= 0 && yy >= 0 && xx < w && yy < h && ink[std::size_t(yy * w + xx)]) halo = 1;
      if (t || halo || s) {
        ++sc.counted;
        sc.mismatches += t != s;
      }
    }
  return sc;
}

inline std::vector<int> mask_of(const Image& im, Argb c, int tol_r, int tol_g, int tol_b) {
  std::vector<int> m(std::size_t(im.width() * im.height()));
  for (int y = 0; y < im.height(); ++y)
    for (int x = 0; x < im.width(); ++x) {
      Argb p = im.at(x, y);
      m[std::size_t(y * im.width() + x)] = std::abs(int(red_of(p)) - int(red_of(c))) <= tol_r &&
                                           std::abs(int(green_of(p)) - int(green_of(c))) <= tol_g &&
                                           std::abs(int(blue_of(p)) - int(blue_of(c))) <= tol_b;
    }
  return m;
}

}  // namespace vxmr::scan::test
