#include <gtest/gtest.h>

#include <random>

#include "scan/game_scale.h"
#include "scan/text_search.h"
#include "scan_test_util.h"

namespace vxmr::scan {
namespace {

using namespace test;

// An entry from rows of '#' ink, '+' edge (version 2 only) and '.' background.
Glyph glyph(int version, const std::string& name, const std::vector<std::string>& rows) {
  const int w = int(rows[0].size()), h = int(rows.size());
  std::vector<std::uint8_t> ink(std::size_t(w * h)), edge(ink.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      ink[std::size_t(y * w + x)] = rows[std::size_t(y)][std::size_t(x)] == '#';
      edge[std::size_t(y * w + x)] = rows[std::size_t(y)][std::size_t(x)] == '+';
    }
  return version >= 2 ? make_glyph_v2(name, w, h, std::move(ink), std::move(edge)) : make_glyph(name, w, h, std::move(ink));
}

Glyph glyph(const std::string& name, const std::vector<std::string>& rows) { return glyph(1, name, rows); }

void draw(Image& frame, const Glyph& g, int x0, int y0, Argb colour) {
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x)
      if (g.ink[std::size_t(y * g.width + x)]) frame.set(x0 + x, y0 + y, colour);
}

constexpr Argb kMarker = argb(0xff, 0x88, 0x88);

const std::vector<std::string> kTu = {"...#...", "...#...", ".#####.", "...#...", "...#...", "...#...", "#######"};
const std::vector<std::string> kShi = {"...#...", "#######", "...#...", "...#...", "...#...", "...#...", ".#####."};
const std::vector<std::string> kShiZi = {"..#..", "..#..", "#####", "..#..", "..#.."};  // 十
const std::vector<std::string> kEr = {".###.", ".....", ".....", "#####"};            // 二
const std::vector<std::string> kWang = {"#####", "..#..", "..#..", "#####", "..#..", "..#..", "#####"};

Image dark_frame(int w, int h) {
  Image f(w, h);
  f.fill(argb(0x20, 0x18, 0x10));
  return f;
}

// Crisp texts (a pixel font): entries of either version find the same.
class CrispText : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Versions, CrispText, ::testing::Values(1, 2));

TEST_P(CrispText, FindsEntryInItsColourOnly) {
  Dictionary d;
  d.put(glyph(GetParam(), "土", kTu));
  Image frame = dark_frame(60, 30);
  draw(frame, *d.find("土"), 40, 12, kMarker);
  draw(frame, *d.find("土"), 5, 3, argb(0x88, 0x88, 0xff));  // same shape, other colour
  struct Case {
    const char* colour;
    FindResult want;
  } cases[] = {
      {"ff8888-000000", {0, 40, 12}},
      {"fa8080-080808", {0, 40, 12}},
      {"8888ff-000000", {0, 5, 3}},
      {"00ff00-000000", {}},
      {"ff8888", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.colour);
    EXPECT_EQ(find_text(frame.view(), {0, 0, 60, 30}, d, "土", c.colour, 0.9), c.want);
  }
  EXPECT_FALSE(find_text(frame.view(), {0, 0, 60, 30}, d, "士", "ff8888-000000", 0.9).found()) << "no such entry";
  EXPECT_FALSE(find_text(frame.view(), {0, 0, 44, 30}, d, "土", "ff8888-000000", 0.9).found()) << "cut by region";
  EXPECT_EQ(find_text(frame.view(), {45, -5, 60, 30}, d, "土", "ff8888-000000", 0.9), FindResult{})
      << "region starts inside the glyph";
  EXPECT_EQ(find_text(frame.view(), {40, -5, 1000, 1000}, d, "土", "ff8888-000000", 0.9), (FindResult{0, 40, 12}));
}

// Characters of the same ink and size, strokes in other places: plain
// counting over the box would call them much alike.
TEST_P(CrispText, SimilarCharactersDoNotMatch) {
  Dictionary d;
  d.put(glyph(GetParam(), "土", kTu));
  d.put(glyph(GetParam(), "士", kShi));
  d.put(glyph(GetParam(), "十", kShiZi));
  Image frame = dark_frame(60, 30);
  draw(frame, *d.find("士"), 10, 10, kMarker);
  draw(frame, glyph(GetParam(), "王", kWang), 40, 10, kMarker);
  EXPECT_FALSE(find_text(frame.view(), {0, 0, 30, 30}, d, "土", "ff8888-000000", 0.9).found());
  EXPECT_EQ(find_text(frame.view(), {0, 0, 30, 30}, d, "士", "ff8888-000000", 0.9), (FindResult{0, 10, 10}));
  // 十 is inside 王 (rows 1 to 5), but 王's bars touch the box from above and below.
  EXPECT_FALSE(find_text(frame.view(), {30, 0, 60, 30}, d, "十", "ff8888-000000", 0.9).found());
}

TEST_P(CrispText, ReadingOrderAmongCopies) {
  Dictionary d;
  d.put(glyph(GetParam(), "二", kEr));
  Image frame = dark_frame(80, 40);
  draw(frame, *d.find("二"), 60, 20, kMarker);
  draw(frame, *d.find("二"), 10, 21, kMarker);
  draw(frame, *d.find("二"), 70, 2, kMarker);
  EXPECT_EQ(find_text(frame.view(), {0, 0, 80, 40}, d, "二", "ff8888-000000", 0.9), (FindResult{0, 70, 2}));
  EXPECT_EQ(find_text(frame.view(), {0, 5, 80, 40}, d, "二", "ff8888-000000", 0.9), (FindResult{0, 60, 20}));
}

TEST_P(CrispText, ComposesTextFromSingleCharacters) {
  Dictionary d;
  d.put(glyph(GetParam(), "二", kEr));
  d.put(glyph(GetParam(), "十", kShiZi));
  const Glyph er = *d.find("二");  // copies: the dictionary grows below
  const Glyph shi = *d.find("十");
  struct Case {
    const char* name;
    int gap;          // pixels between the boxes
    int shi_dy;       // vertical offset of 十 against 二
    bool found;
  } cases[] = {
      {"touching", 0, 0, true},       {"gap 1", 1, 0, true},           {"gap 2", 2, 0, true},
      {"gap too wide", 9, 0, false},  {"十 one pixel up", 1, -1, true}, {"十 below the line", 1, 6, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Image frame = dark_frame(80, 30);
    const int y = 10;
    int x = 8;
    int top = y;
    for (int k = 0; k < 2; ++k) {
      draw(frame, er, x, y, kMarker);
      x += er.width + c.gap;
      draw(frame, shi, x, y + c.shi_dy, kMarker);
      top = std::min(top, y + c.shi_dy);
      x += shi.width + c.gap;
    }
    const FindResult got = find_text(frame.view(), {0, 0, 80, 30}, d, "二十二十", "ff8888-000000", 0.9);
    EXPECT_EQ(got.found(), c.found);
    if (c.found) {
      EXPECT_EQ(got, (FindResult{0, 8, top}));
    }
  }
  // A whole entry wins over composing; an unknown character finds nothing.
  d.put(glyph(GetParam(), "二十二十", {"#"}));
  Image frame = dark_frame(40, 20);
  draw(frame, er, 3, 3, kMarker);
  draw(frame, shi, 9, 3, kMarker);
  frame.set(30, 15, kMarker);
  EXPECT_EQ(find_text(frame.view(), {0, 0, 40, 20}, d, "二十二十", "ff8888-000000", 0.9), (FindResult{0, 30, 15}));
  EXPECT_FALSE(find_text(frame.view(), {0, 0, 40, 20}, d, "二土", "ff8888-000000", 0.9).found());
}

// Version 2 entries, two-sided: two characters side by side (so two parts),
// the left one of little ink beside a heavy right one, as 青 beside 铜矿.
const std::vector<std::string> kPair = {
    "..+#+..+#######", "..+#+..#.....#.", "+++#+++#.....#.", ".......#######.",
    "..+#+..#.....#.", "..+#+..#.....#.", "+++#+++#######.",
};

TEST(FindText, Version2EntriesAreComparedTwoSided) {
  const Glyph g = glyph(2, "字字", kPair);
  ASSERT_EQ(g.pattern.part_ink.size(), 2u);
  Dictionary d;
  d.put(g);
  // What the screen shows inside the entry's box, by rows.
  struct Case {
    const char* name;
    std::vector<std::string> shown;  // '#' the colour, anything else the panel
    bool found;
  } cases[] = {
      {"the ink", {"...#...#######", "...#...#.....#", "...#...#.....#", ".......#######", "...#...#.....#",
                   "...#...#.....#", "...#...#######"}, true},
      {"ink and every edge", {"..###..#######", "..###..#.....#", "#######.....#", ".......#######",
                              "..###..#.....#", "..###..#.....#", "##############"}, true},
      {"the right character alone", {".......#######", ".......#.....#", ".......#.....#", ".......#######",
                                     ".......#.....#", ".......#.....#", ".......#######"}, false},
      {"the left character changed", {"##.....#######", ".......#.....#", "..###..#.....#", ".......#######",
                                      ".......#.....#", "..###..#.....#", "##.....#######"}, false},
      {"strokes of its own", {"...#...#######", "...#...#.#.#.#", "...#...#.....#", ".......#######",
                              "...#...#.#.#.#", "...#...#.....#", "...#...#######"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Image frame = dark_frame(40, 20);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 14; ++x)
        if (c.shown[std::size_t(y)][std::size_t(x)] == '#') frame.set(12 + x, 6 + y, kMarker);
    const FindResult got = find_text(frame.view(), {0, 0, 40, 20}, d, "字字", "ff8888-000000", 0.9);
    EXPECT_EQ(got, (c.found ? FindResult{0, 12, 6} : FindResult{}));
  }
}

// Brought back from 110 %, where a pixel may take two fifths of each
// neighbour: a frame of the colour is still found, but a block of the
// colour over its whole box is not. The middle of its counter, two pixels
// from any stroke, stays background that no blend reaches.
TEST(FindText, AtASpreadABlockOfTheColourIsNoText) {
  const std::vector<std::string> frame_glyph = {"#########", "#.......#", "#.......#", "#.......#",
                                                "#.......#", "#.......#", "#########"};
  Dictionary d;
  d.put(glyph(2, "口", frame_glyph));
  const Spread spread{0.41, 0.41, nullptr};
  const ColourTarget colour = *parse_colour_text("ff8888-000000");
  for (const bool block : {false, true}) {
    SCOPED_TRACE(block ? "a block" : "the text");
    Image frame = dark_frame(40, 20);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 9; ++x)
        if (block || frame_glyph[std::size_t(y)][std::size_t(x)] == '#') frame.set(12 + x, 6 + y, kMarker);
    const FindResult got = find_text(frame.view(), {0, 0, 40, 20}, d, "口", colour, 0.9, spread);
    EXPECT_EQ(got, (block ? FindResult{} : FindResult{0, 12, 6}));
  }
}

// Two-sided comparison restated: cells (1 ink, 2 edge, 0 background) of the
// entry grown by a background ring, screen padded alike. The shares present,
// explained and each part's present; the weakest is the score, and a
// position passes when every share does.
struct TwoSided {
  bool pass = false;
  Score score;
};

TwoSided oracle_two_sided(const std::vector<int>& cells, int w, int h, const std::vector<int>& screen, int sw, int px,
                          int py, double sim) {
  const int inner_w = w - 2, inner_h = h - 2;
  const int parts = std::clamp((inner_w + inner_h / 2) / inner_h, 1, kMaxTextParts);
  std::vector<Score> part(static_cast<std::size_t>(parts));
  int ink = 0, hits = 0, stray = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int c = cells[std::size_t(y * w + x)], s = screen[std::size_t((py + y) * sw + px + x)];
      if (c == 1) {
        ++ink, hits += s;
        Score& p = part[std::size_t((x - 1) * parts / inner_w)];
        ++p.counted, p.mismatches += !s;
      } else if (c == 0) {
        stray += s;
      }
    }
  std::vector<Score> shares = {{ink - hits, ink}, {stray, hits + stray}};
  if (parts > 1) shares.insert(shares.end(), part.begin(), part.end());
  TwoSided out{true, shares[0]};
  for (const Score& s : shares) {
    if (s.counted == 0) {
      out.pass = out.pass && &s != &shares[1];  // no screen ink at all: nothing explained
      continue;
    }
    out.pass = out.pass && s.mismatches <= (1.0 - sim) * s.counted + 1e-6;
    if ((long long)s.mismatches * out.score.counted > (long long)out.score.mismatches * s.counted) out.score = s;
  }
  out.pass = out.pass || sim <= 0;
  return out;
}

// Random version 2 entries (one to three parts, edges) over random screens
// from blank to nearly all ink, against the oracle: the first match and the
// near miss.
TEST(FindText, TwoSidedRandomCasesAgreeWithOracle) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> d(0, 1 << 30);
  const int densities[] = {0, 3, 20, 60, 95};
  for (int trial = 0; trial < 300; ++trial) {
    const bool large = d(rng) % 5 == 0;
    const int gh = 1 + d(rng) % (large ? 14 : 6), gw = 1 + d(rng) % (large ? 40 : 3 * gh);
    std::vector<std::string> rows(std::size_t(gh), std::string(std::size_t(gw), '.'));
    for (auto& r : rows)
      for (char& ch : r) ch = "#+.."[d(rng) % 4];
    rows[0][0] = '#';
    const Glyph g = glyph(2, "g", rows);
    Dictionary dict;
    dict.put(g);
    const int fw = gw + d(rng) % 30, fh = gh + d(rng) % 20;
    const int density = densities[d(rng) % 5];
    Image frame = dark_frame(fw, fh);
    for (int y = 0; y < fh; ++y)
      for (int x = 0; x < fw; ++x)
        if (d(rng) % 100 < density) frame.set(x, y, kMarker);
    for (int k = d(rng) % 3; k > 0; --k) {  // copies, some edges inked, a few strokes lost
      const int x0 = d(rng) % (fw - gw + 1), y0 = d(rng) % (fh - gh + 1);
      for (int y = 0; y < gh; ++y)
        for (int x = 0; x < gw; ++x) {
          const char c = rows[std::size_t(y)][std::size_t(x)];
          if (c == '#' || (c == '+' && d(rng) % 2)) frame.set(x0 + x, y0 + y, kMarker);
        }
      for (int n = d(rng) % 3; n > 0; --n) frame.set(x0 + d(rng) % gw, y0 + d(rng) % gh, argb(0x20, 0x18, 0x10));
    }
    const Region r{d(rng) % 4 - 2, d(rng) % 4 - 2, fw - d(rng) % 4 + 2, fh - d(rng) % 4 + 2};
    const double sim = (d(rng) % 2) ? 0.9 : 0.7;
    SCOPED_TRACE(::testing::Message() << "trial " << trial << " entry " << gw << "x" << gh << " ink " << density << "%");

    int x0, y0, x1, y1;
    clip(r, fw, fh, &x0, &y0, &x1, &y1);
    const int sw = x1 - x0 + 2, sh = y1 - y0 + 2;
    std::vector<int> screen(std::size_t(sw * sh), 0);
    const auto full = mask_of(frame, kMarker, 0, 0, 0);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) screen[std::size_t((y - y0 + 1) * sw + x - x0 + 1)] = full[std::size_t(y * fw + x)];
    std::vector<int> cells(std::size_t((gw + 2) * (gh + 2)), 0);
    for (int y = 0; y < gh; ++y)
      for (int x = 0; x < gw; ++x) {
        const char c = rows[std::size_t(y)][std::size_t(x)];
        cells[std::size_t((y + 1) * (gw + 2) + x + 1)] = c == '#' ? 1 : c == '+' ? 2 : 0;
      }
    const int pos_w = x1 - x0 - gw + 1, pos_h = y1 - y0 - gh + 1;
    const FindResult want = oracle_first_cluster_with(pos_w, pos_h, [&](int px, int py) {
      const TwoSided t = oracle_two_sided(cells, gw + 2, gh + 2, screen, sw, px, py, sim);
      return std::make_pair(t.pass, t.score);
    }, x0, y0, 0);
    ASSERT_EQ(find_text(frame.view(), r, dict, "g", "ff8888-000000", sim), want);

    const OracleBest best = oracle_best(pos_w, pos_h, [&](int px, int py) {
      return oracle_two_sided(cells, gw + 2, gh + 2, screen, sw, px, py, 0).score;
    });
    const TextNearMiss got = closest_text(frame.view(), r, dict, "g", "ff8888-000000");
    ASSERT_EQ(got.valid, best.x >= 0);
    if (!got.valid) continue;
    ASSERT_EQ(got.x, x0 + best.x);
    ASSERT_EQ(got.y, y0 + best.y);
    ASSERT_DOUBLE_EQ(got.similarity, 1.0 - double(best.score.mismatches) / best.score.counted);
  }
}

// Random glyphs over random two-colour screens against the naive rule
// (glyph and screen both padded by one blank pixel: the ring is compared).
TEST(FindText, RandomCasesAgreeWithOracle) {
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> d(0, 1 << 30);
  for (int trial = 0; trial < 200; ++trial) {
    const int gw = 1 + d(rng) % 7, gh = 1 + d(rng) % 6;
    std::vector<std::string> rows(std::size_t(gh), std::string(std::size_t(gw), '.'));
    for (auto& r : rows)
      for (char& ch : r) ch = d(rng) % 2 ? '#' : '.';
    rows[0][0] = '#';
    const Glyph g = glyph("g", rows);
    Dictionary dict;
    dict.put(g);
    const int fw = gw + d(rng) % 30, fh = gh + d(rng) % 20;
    Image frame = dark_frame(fw, fh);
    for (int y = 0; y < fh; ++y)
      for (int x = 0; x < fw; ++x)
        if (d(rng) % 5 == 0) frame.set(x, y, kMarker);
    for (int k = d(rng) % 3; k > 0; --k) draw(frame, g, d(rng) % (fw - gw + 1), d(rng) % (fh - gh + 1), kMarker);
    const Region r{d(rng) % 4 - 2, d(rng) % 4 - 2, fw - d(rng) % 4 + 2, fh - d(rng) % 4 + 2};
    const double sim = (d(rng) % 2) ? 0.9 : 0.7;
    SCOPED_TRACE(::testing::Message() << "trial " << trial);

    int x0, y0, x1, y1;
    clip(r, fw, fh, &x0, &y0, &x1, &y1);
    const int sw = x1 - x0 + 2, sh = y1 - y0 + 2;
    std::vector<int> screen(std::size_t(sw * sh), 0);
    const auto full = mask_of(frame, kMarker, 0, 0, 0);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) screen[std::size_t((y - y0 + 1) * sw + x - x0 + 1)] = full[std::size_t(y * fw + x)];
    std::vector<int> ink(std::size_t((gw + 2) * (gh + 2)), 0);
    for (int y = 0; y < gh; ++y)
      for (int x = 0; x < gw; ++x) ink[std::size_t((y + 1) * (gw + 2) + x + 1)] = g.ink[std::size_t(y * gw + x)];
    const FindResult want = oracle_first_cluster(
        x1 - x0 - gw + 1, y1 - y0 - gh + 1, sim,
        [&](int px, int py) { return oracle_binary_score(ink, gw + 2, gh + 2, screen, sw, px, py); }, x0, y0, 0);
    ASSERT_EQ(find_text(frame.view(), r, dict, "g", "ff8888-000000", sim), want);
  }
}

// The near miss against scoring every position, on screens from blank (every
// position scores like blank screen) through sparse text to nearly all ink
// (no position is blank, so the search widens past that score), with entries
// of more ink than the byte-wide filter can count.
TEST(ClosestText, AgreesWithScoringEveryPosition) {
  std::mt19937 rng(31);
  std::uniform_int_distribution<int> d(0, 1 << 30);
  const int densities[] = {0, 2, 15, 60, 95};  // per cent of screen pixels inked at random
  for (int trial = 0; trial < 200; ++trial) {
    const bool large = d(rng) % 5 == 0;
    const int gw = 1 + d(rng) % (large ? 30 : 8), gh = 1 + d(rng) % (large ? 16 : 7);
    std::vector<std::string> rows(std::size_t(gh), std::string(std::size_t(gw), '.'));
    for (auto& r : rows)
      for (char& ch : r) ch = d(rng) % 3 ? '#' : '.';
    rows[0][0] = '#';
    const Glyph g = glyph("g", rows);
    Dictionary dict;
    dict.put(g);
    const int fw = gw + d(rng) % 30, fh = gh + d(rng) % 20;
    const int density = densities[d(rng) % 5];
    Image frame = dark_frame(fw, fh);
    for (int y = 0; y < fh; ++y)
      for (int x = 0; x < fw; ++x)
        if (d(rng) % 100 < density) frame.set(x, y, kMarker);
    for (int k = d(rng) % 2; k > 0; --k) {  // a copy with a few strokes lost
      const int x0 = d(rng) % (fw - gw + 1), y0 = d(rng) % (fh - gh + 1);
      draw(frame, g, x0, y0, kMarker);
      for (int n = d(rng) % 4; n > 0; --n) frame.set(x0 + d(rng) % gw, y0 + d(rng) % gh, argb(0x20, 0x18, 0x10));
    }
    const Region r{d(rng) % 4 - 2, d(rng) % 4 - 2, fw - d(rng) % 4 + 2, fh - d(rng) % 4 + 2};
    SCOPED_TRACE(::testing::Message() << "trial " << trial << " glyph " << gw << "x" << gh << " ink " << density << "%");

    int x0, y0, x1, y1;
    clip(r, fw, fh, &x0, &y0, &x1, &y1);
    const int sw = x1 - x0 + 2, sh = y1 - y0 + 2;
    std::vector<int> screen(std::size_t(sw * sh), 0);
    const auto full = mask_of(frame, kMarker, 0, 0, 0);
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) screen[std::size_t((y - y0 + 1) * sw + x - x0 + 1)] = full[std::size_t(y * fw + x)];
    std::vector<int> ink(std::size_t((gw + 2) * (gh + 2)), 0);
    for (int y = 0; y < gh; ++y)
      for (int x = 0; x < gw; ++x) ink[std::size_t((y + 1) * (gw + 2) + x + 1)] = g.ink[std::size_t(y * gw + x)];
    const OracleBest want = oracle_best(x1 - x0 - gw + 1, y1 - y0 - gh + 1, [&](int px, int py) {
      return oracle_binary_score(ink, gw + 2, gh + 2, screen, sw, px, py);
    });
    const TextNearMiss got = closest_text(frame.view(), r, dict, "g", "ff8888-000000");
    ASSERT_EQ(got.valid, want.x >= 0);
    if (!got.valid) continue;
    EXPECT_EQ(got.entry, "g");
    ASSERT_EQ(got.x, x0 + want.x);
    ASSERT_EQ(got.y, y0 + want.y);
    ASSERT_DOUBLE_EQ(got.similarity, 1.0 - double(want.score.mismatches) / want.score.counted);
  }
}

}  // namespace
}  // namespace vxmr::scan

namespace vxmr::scan {
namespace {

// On a frame brought back from another scale: a pixel that is the text's
// colour blended with a neighbour is ink, a plain panel that a blend with
// some other colour could show is not.
TEST(BlendedScreen, InkWhereAPixelBlendsTheColourWithANeighbour) {
  const ColourTarget yellow = *parse_colour_text("f0e060-202020");
  const Argb ink = argb(0xf0, 0xe0, 0x60), panel = argb(0xc8, 0xc0, 0xb0), dark = argb(0x20, 0x20, 0x20);
  auto mix = [](Argb a, Argb b, double w) {
    auto ch = [&](int s) { return std::uint8_t(std::lround((1 - w) * ((a >> s) & 0xff) + w * ((b >> s) & 0xff))); };
    return argb(ch(16), ch(8), ch(0));
  };
  // Row by row: a stroke on the light panel with a blended pixel beside it;
  // the light panel alone; a blend past what the spread allows.
  const Argb rows[3][5] = {{panel, panel, mix(ink, panel, 0.4), ink, dark},
                           {panel, panel, panel, panel, panel},
                           {dark, dark, mix(ink, dark, 0.7), ink, dark}};
  Image f(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) f.set(x, y, rows[y][x]);
  ASSERT_TRUE(matches(widen_by(yellow, 0.46), panel)) << "the widened colour alone would take the panel";
  const BinaryScreen s = make_blended_screen(f.view(), {0, 0, 5, 3}, yellow, 0.46);
  const int want[3][5] = {{0, 0, 1, 1, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 1, 0}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(s.ink().row(y + kScreenBorder)[x + kScreenBorder], want[y][x]) << x << "," << y;
}

}  // namespace
}  // namespace vxmr::scan
