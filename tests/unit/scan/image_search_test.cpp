// Image search against the naive oracle, and the rules that serve the game:
// captions decide, reading order, best position of a cluster.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "scan/image_search.h"
#include "scan/kernels.h"
#include "scan_test_util.h"

namespace vxmr::scan {
namespace {

using namespace test;

FindResult search(const ImageView& frame, const Region& r, const std::vector<const Image*>& ts, std::string_view delta,
                  double sim) {
  std::vector<std::shared_ptr<const PreparedImage>> held;
  std::vector<const PreparedImage*> list;
  for (const Image* t : ts) {
    held.push_back(t ? prepare_image(*t) : nullptr);
    list.push_back(held.back().get());
  }
  return find_image(frame, r, list, delta, sim);
}

FindResult oracle_delta(const Image& frame, const Region& r, const std::vector<const Image*>& ts, Argb c, int tol,
                        double sim) {
  int x0, y0, x1, y1;
  clip(r, frame.width(), frame.height(), &x0, &y0, &x1, &y1);
  if (x1 <= x0 || y1 <= y0) return {};
  const auto screen_all = mask_of(frame, c, tol, tol, tol);
  const int sw = x1 - x0;
  std::vector<int> screen(std::size_t(sw * (y1 - y0)));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) screen[std::size_t((y - y0) * sw + x - x0)] = screen_all[std::size_t(y * frame.width() + x)];
  for (std::size_t i = 0; i < ts.size(); ++i) {
    if (!ts[i]) continue;
    const auto ink = mask_of(*ts[i], c, tol, tol, tol);
    bool any = false;
    for (int v : ink) any |= v != 0;
    if (!any) continue;
    const int w = ts[i]->width(), h = ts[i]->height();
    FindResult f = oracle_first_cluster(sw - w + 1, y1 - y0 - h + 1, sim,
                                        [&](int px, int py) { return oracle_binary_score(ink, w, h, screen, sw, px, py); },
                                        x0, y0, int(i));
    if (f.found()) return f;
  }
  return {};
}

// A template: flat background (so corners agree) and a random foreground.
Image random_template(std::mt19937& rng, int w, int h, const std::vector<Argb>& pal, bool flat_corners) {
  Image t(w, h);
  std::uniform_int_distribution<std::size_t> pick(0, pal.size() - 1);
  std::bernoulli_distribution fg(0.4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t.set(x, y, flat_corners && !fg(rng) ? pal[0] : pal[pick(rng)]);
  if (flat_corners) {
    t.set(0, 0, pal[0]);
    t.set(w - 1, 0, pal[0]);
    t.set(0, h - 1, pal[0]);
    t.set(w - 1, h - 1, pal[0]);
  }
  return t;
}

Image random_frame(std::mt19937& rng, int w, int h, const std::vector<Argb>& pal) {
  Image f(w, h);
  std::uniform_int_distribution<std::size_t> pick(0, pal.size() - 1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) f.set(x, y, pal[pick(rng)]);
  return f;
}

// Changes n counted pixels of a copy at (x0, y0) in the frame to a colour
// far from everything, so the copy has exactly n mismatches.
void spoil(Image& frame, const Image& t, int x0, int y0, int n) {
  const auto counted = oracle_counted(t);
  for (int i = 0, k = 0; i < t.width() * t.height() && k < n; ++i)
    if (counted[std::size_t(i)]) frame.set(x0 + i % t.width(), y0 + i / t.width(), argb(0x55, 0xaa, 0x00)), ++k;
}

int counted_pixels(const Image& t) {
  int n = 0;
  for (int v : oracle_counted(t)) n += v;
  return n;
}

class EachIsa : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!set_kernel_isa(GetParam())) GTEST_SKIP() << GetParam() << " not available here";
  }
  void TearDown() override { set_kernel_isa("best"); }
};

TEST_P(EachIsa, TableOfPlacementsAgreesWithOracle) {
  const std::vector<Argb> pal = {kGrey, kRed, kBlue, kWhite};
  struct Case {
    const char* name;
    int fw, fh, tw, th;
    std::vector<std::pair<int, int>> at;  // copies pasted; {-1,-1}: none
    Region region;
    int pad;
    double sim;
    int spoiled;  // mismatches put into the first copy
    bool expect_found;
  };
  const Case cases[] = {
      {"top-left corner", 70, 40, 9, 7, {{0, 0}}, {0, 0, 70, 40}, 0, 0.9, 0, true},
      {"bottom-right corner", 70, 40, 9, 7, {{61, 33}}, {0, 0, 70, 40}, 0, 0.9, 0, true},
      {"right edge", 70, 40, 9, 7, {{61, 12}}, {0, 0, 70, 40}, 0, 0.9, 0, true},
      {"bottom edge", 70, 40, 9, 7, {{20, 33}}, {0, 0, 70, 40}, 0, 0.9, 0, true},
      {"one pixel template", 33, 20, 1, 1, {{17, 9}}, {0, 0, 33, 20}, 0, 1.0, 0, true},
      {"template larger than region", 70, 40, 9, 7, {{10, 10}}, {10, 10, 18, 17}, 0, 0.9, 0, false},
      {"template exactly the region", 70, 40, 9, 7, {{10, 10}}, {10, 10, 19, 17}, 0, 0.9, 0, true},
      {"copy outside the region", 70, 40, 9, 7, {{50, 5}}, {0, 0, 40, 40}, 0, 0.9, 0, false},
      {"copy cut by the region edge", 70, 40, 9, 7, {{35, 5}}, {0, 0, 40, 40}, 0, 0.9, 0, false},
      {"stride larger than width", 70, 40, 9, 7, {{61, 20}}, {0, 0, 70, 40}, 13, 0.9, 0, true},
      {"negative y1 and oversized x2", 70, 40, 9, 7, {{5, 0}}, {-3, -50, 500, 20}, 0, 0.9, 0, true},
      {"empty region", 70, 40, 9, 7, {{5, 5}}, {30, 30, 30, 40}, 0, 0.9, 0, false},
      {"region outside the frame", 70, 40, 9, 7, {{5, 5}}, {100, 0, 200, 40}, 0, 0.9, 0, false},
      {"two copies: the upper one", 70, 40, 9, 7, {{50, 3}, {2, 20}}, {0, 0, 70, 40}, 0, 0.9, 0, true},
      {"wide template, whole row", 64, 20, 64, 5, {{0, 9}}, {0, 0, 64, 20}, 3, 0.9, 0, true},
      // Half the pixels may mismatch: more than the byte-wide filter can
      // count, so every position goes to the exact check.
      {"large template at low similarity", 90, 60, 40, 30, {{45, 25}}, {0, 0, 90, 60}, 0, 0.5, 0, true},
  };
  std::mt19937 rng(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image t = random_template(rng, c.tw, c.th, pal, true);
    Image frame = random_frame(rng, c.fw, c.fh, {kBlack, kGreen, argb(0x40, 0x40, 0x90)});
    for (auto [x, y] : c.at) paste(frame, t, x, y);
    const StridedFrame sf = strided(frame, c.pad, t.at(0, 0));
    const FindResult got = search(sf.view, c.region, {&t}, "", c.sim);
    EXPECT_EQ(got, oracle_find_image(frame, c.region, {&t}, c.sim));
    EXPECT_EQ(got.found(), c.expect_found);
  }
}

TEST_P(EachIsa, SimilarityJustAboveAndBelowThreshold) {
  std::mt19937 rng(11);
  const Image t = random_template(rng, 12, 10, {kGrey, kRed, kBlue, kWhite}, true);
  const int n = counted_pixels(t);
  const int allowed = n / 10;  // n is chosen not a multiple of 10 below
  ASSERT_GT(allowed, 1);
  struct Case {
    int spoiled;
    bool found;
  } cases[] = {{0, true}, {allowed, true}, {allowed + 1, false}};
  for (const Case& c : cases) {
    Image frame(60, 40);
    frame.fill(kBlack);
    paste(frame, t, 23, 17);
    spoil(frame, t, 23, 17, c.spoiled);
    const FindResult got = search(frame.view(), {0, 0, 60, 40}, {&t}, "", 0.9);
    SCOPED_TRACE(::testing::Message() << c.spoiled << " of " << n << " spoiled");
    EXPECT_EQ(got.found(), c.found);
    if (c.found) {
      EXPECT_EQ(got, (FindResult{0, 23, 17}));
    }
  }
}

TEST_P(EachIsa, RandomCasesAgreeWithOracle) {
  // Few colours everywhere, so that many positions nearly match and clusters form.
  std::mt19937 rng(1234);
  const std::vector<Argb> pal = {kGrey, kRed, kWhite};
  std::uniform_int_distribution<int> d(0, 1 << 30);
  const double sims[] = {0.55, 0.7, 0.8, 0.9, 1.0};
  for (int trial = 0; trial < 250; ++trial) {
    const int fw = 8 + d(rng) % 60, fh = 6 + d(rng) % 30;
    const int tw = 1 + d(rng) % 10, th = 1 + d(rng) % 8;
    Image t = random_template(rng, tw, th, pal, d(rng) % 4 != 0);
    Image frame = random_frame(rng, fw, fh, pal);
    for (int k = d(rng) % 3; k > 0; --k) paste(frame, t, d(rng) % fw - 2, d(rng) % fh - 2);
    const Region r{d(rng) % 6 - 3, d(rng) % 6 - 3, fw - d(rng) % 6 + 3, fh - d(rng) % 6 + 3};
    const double sim = sims[d(rng) % 5];
    const bool use_delta = d(rng) % 3 == 0;
    SCOPED_TRACE(::testing::Message() << "trial " << trial << " frame " << fw << "x" << fh << " template " << tw << "x"
                                      << th << " sim " << sim << (use_delta ? " delta ffffff-101010" : ""));
    const StridedFrame sf = strided(frame, d(rng) % 3, kWhite);
    if (use_delta) {
      ASSERT_EQ(search(sf.view, r, {&t}, "ffffff-101010", sim), oracle_delta(frame, r, {&t}, kWhite, 16, sim));
    } else {
      ASSERT_EQ(search(sf.view, r, {&t}, "", sim), oracle_find_image(frame, r, {&t}, sim));
    }
  }
}

// Lists go through the frame in one pass for all their templates; the answer
// must still be the first template in list order that is found anywhere,
// wherever the later ones lie (above it, beside it, or not at all).
TEST_P(EachIsa, RandomListsAgreeWithOracle) {
  std::mt19937 rng(4321);
  const std::vector<Argb> pal = {kGrey, kRed, kWhite, kBlue};
  std::uniform_int_distribution<int> d(0, 1 << 30);
  const double sims[] = {0.7, 0.8, 0.9, 1.0};
  for (int trial = 0; trial < 150; ++trial) {
    const int fw = 20 + d(rng) % 50, fh = 12 + d(rng) % 30;
    std::vector<Image> ts;
    for (int k = 1 + d(rng) % 4; k > 0; --k) ts.push_back(random_template(rng, 2 + d(rng) % 9, 2 + d(rng) % 9, pal, true));
    Image frame = random_frame(rng, fw, fh, pal);
    for (const Image& t : ts)
      if (d(rng) % 3) paste(frame, t, d(rng) % fw - 2, d(rng) % fh - 2);
    std::vector<const Image*> list;
    for (const Image& t : ts) list.push_back(d(rng) % 6 ? &t : nullptr);
    const Region r{d(rng) % 6 - 3, d(rng) % 6 - 3, fw - d(rng) % 6 + 3, fh - d(rng) % 6 + 3};
    const double sim = sims[d(rng) % 4];
    SCOPED_TRACE(::testing::Message() << "trial " << trial << " list of " << list.size() << " sim " << sim);
    ASSERT_EQ(search(frame.view(), r, list, "", sim), oracle_find_image(frame, r, list, sim));
  }
}

// On a frame brought back from a zoom, the filter's classes hold the widened
// colours of their members and its steps are put in the order the frame's
// pixels miss them; neither may drop a position the templates' own pixels
// pass. Copies are pasted and the frame blended with its neighbours, so that
// many positions come near.
TEST_P(EachIsa, RandomListsAtASpreadAgreeWithOracle) {
  std::mt19937 rng(977);
  const std::vector<Argb> pal = {kGrey, kRed, kWhite, kBlue, argb(0x70, 0x50, 0x30)};
  std::uniform_int_distribution<int> d(0, 1 << 30);
  const Spread spreads[] = {{0.3, 0.3, nullptr}, {0.4, 0.25, nullptr}, {0.42, 0.42, nullptr}};
  const double sims[] = {0.8, 0.9, 0.95};
  for (int trial = 0; trial < 80; ++trial) {
    const int fw = 30 + d(rng) % 60, fh = 20 + d(rng) % 90;
    std::vector<std::shared_ptr<const PreparedImage>> held;
    for (int k = 1 + d(rng) % 3; k > 0; --k)
      held.push_back(prepare_image(random_template(rng, 4 + d(rng) % 13, 4 + d(rng) % 13, pal, true)));
    Image frame = random_frame(rng, fw, fh, pal);
    for (const auto& t : held)
      for (int copies = d(rng) % 3; copies > 0; --copies) paste(frame, t->image, d(rng) % fw - 2, d(rng) % fh - 2);
    // Each pixel takes up to 0.3 of its right and lower neighbours and is
    // off by up to 14 a channel: near the edge of what the widened colours
    // accept.
    const Image sharp = frame;
    std::uniform_int_distribution<int> weight(0, 30), off(-14, 14);
    for (int y = 0; y + 1 < fh; ++y)
      for (int x = 0; x + 1 < fw; ++x) {
        const int wx = weight(rng), wy = weight(rng);
        Argb out = 0xff000000u;
        for (int c = 0; c < 24; c += 8) {
          auto ch = [&](int px, int py) { return int((sharp.at(px, py) >> c) & 0xff); };
          const int v = ((100 - wx) * (100 - wy) * ch(x, y) + wx * (100 - wy) * ch(x + 1, y) +
                         (100 - wx) * wy * ch(x, y + 1) + wx * wy * ch(x + 1, y + 1)) / 10000 + off(rng);
          out |= Argb(std::clamp(v, 0, 255)) << c;
        }
        frame.set(x, y, out);
      }
    std::vector<const PreparedImage*> list;
    for (const auto& t : held) list.push_back(t.get());
    const Spread spread = spreads[d(rng) % 3];
    const double sim = sims[d(rng) % 3];
    const Region r{0, 0, fw, fh};
    SCOPED_TRACE(::testing::Message() << "trial " << trial << " list of " << list.size() << " sim " << sim);

    FindResult want;
    for (std::size_t i = 0; i < list.size() && !want.found(); ++i) {
      const auto t = list[i]->colour_at(spread);
      // The counted pixels' box cut into parts about as wide as it is tall;
      // a position that passes must pass in each part too.
      int bx0 = t->width, bx1 = 0, by0 = t->height, by1 = 0;
      for (const TemplatePixel& p : t->counted)
        bx0 = std::min(bx0, int(p.x)), bx1 = std::max(bx1, int(p.x)), by0 = std::min(by0, int(p.y)),
        by1 = std::max(by1, int(p.y));
      const int bw = bx1 - bx0 + 1, bh = by1 - by0 + 1, parts = std::max(1, (bw + bh / 2) / bh);
      want = oracle_first_cluster(fw - t->width + 1, fh - t->height + 1, sim, [&](int px, int py) {
        Score sc;
        std::vector<Score> part(static_cast<std::size_t>(parts));
        for (const TemplatePixel& p : t->counted) {
          const bool miss = !channels_within(frame.at(px + p.x, py + p.y), p.colour, p.tolerance);
          Score& in = part[std::size_t((p.x - bx0) * parts / bw)];
          ++sc.counted, ++in.counted;
          sc.mismatches += miss, in.mismatches += miss;
        }
        if (!passes(sc, sim)) return sc;
        for (const Score& in : part)
          if (in.counted > 0 && more_similar(sc, in)) sc = in;
        return sc;
      }, 0, 0, int(i));
    }
    ASSERT_EQ(find_image(frame.view(), r, list, std::nullopt, sim, spread), want);
  }
}

// What scoring every position of every template finds: the most similar
// position (ties: reading order), the earlier template on a tie.
NearMiss oracle_closest(const Image& frame, const Region& r, const std::vector<const Image*>& ts, bool through_white) {
  int x0, y0, x1, y1;
  clip(r, frame.width(), frame.height(), &x0, &y0, &x1, &y1);
  NearMiss best;
  if (x1 <= x0 || y1 <= y0) return best;
  const int sw = x1 - x0;
  std::vector<int> screen(std::size_t(sw * (y1 - y0)));
  const auto white = mask_of(frame, kWhite, 16, 16, 16);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) screen[std::size_t((y - y0) * sw + x - x0)] = white[std::size_t(y * frame.width() + x)];
  for (std::size_t i = 0; i < ts.size(); ++i) {
    if (!ts[i]) continue;
    const Image& t = *ts[i];
    const int w = t.width(), h = t.height();
    OracleBest b;
    if (through_white) {
      const auto ink = mask_of(t, kWhite, 16, 16, 16);
      if (std::count(ink.begin(), ink.end(), 1) == 0) continue;
      b = oracle_best(sw - w + 1, y1 - y0 - h + 1,
                      [&](int px, int py) { return oracle_binary_score(ink, w, h, screen, sw, px, py); });
    } else {
      const auto counted = oracle_counted(t);
      b = oracle_best(sw - w + 1, y1 - y0 - h + 1, [&](int px, int py) {
        Score sc;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            if (counted[std::size_t(y * w + x)]) {
              ++sc.counted;
              sc.mismatches += !near(frame.at(x0 + px + x, y0 + py + y), t.at(x, y), 16);
            }
        return sc;
      });
    }
    if (b.x < 0) continue;
    const double sim = 1.0 - double(b.score.mismatches) / b.score.counted;
    if (best.index < 0 || sim > best.similarity) best = {int(i), x0 + b.x, y0 + b.y, sim};
  }
  return best;
}

// The near miss runs the search at widening similarities instead of scoring
// every position; it must still report what scoring every position finds:
// on busy screens, on flat ones where every position scores alike, with
// templates that count more pixels than the byte-wide filter can, and for
// lists whose later templates come closer, as close, or less close.
TEST_P(EachIsa, NearMissAgreesWithScoringEveryPosition) {
  std::mt19937 rng(2718);
  std::uniform_int_distribution<int> d(0, 1 << 30);
  const std::vector<Argb> pal = {kGrey, kRed, kWhite, kBlue};
  for (int trial = 0; trial < 200; ++trial) {
    const int fw = 10 + d(rng) % 50, fh = 8 + d(rng) % 30;
    std::vector<Image> ts;
    for (int k = 1 + d(rng) % 3; k > 0; --k)
      ts.push_back(random_template(rng, 1 + d(rng) % 24, 1 + d(rng) % 16, pal, d(rng) % 3 != 0));
    const int busy = d(rng) % 4;  // 0 flat, 1 flat with specks, else every pixel random
    Image frame = busy >= 2 ? random_frame(rng, fw, fh, pal) : Image(fw, fh);
    if (busy < 2) {
      frame.fill(d(rng) % 2 ? kBlack : pal[std::size_t(d(rng) % 4)]);
      for (int k = busy * fw * fh / 20; k > 0; --k) frame.set(d(rng) % fw, d(rng) % fh, pal[std::size_t(d(rng) % 4)]);
    }
    for (const Image& t : ts) {
      if (d(rng) % 2) continue;
      const int px = d(rng) % fw - 2, py = d(rng) % fh - 2;
      paste(frame, t, px, py);
      for (int k = d(rng) % 8; k > 0; --k) {
        const int x = px + d(rng) % t.width(), y = py + d(rng) % t.height();
        if (x >= 0 && y >= 0 && x < fw && y < fh) frame.set(x, y, pal[std::size_t(d(rng) % 4)]);
      }
    }
    std::vector<const Image*> list;
    for (const Image& t : ts) list.push_back(d(rng) % 8 ? &t : nullptr);
    const Region r{d(rng) % 6 - 3, d(rng) % 6 - 3, fw - d(rng) % 6 + 3, fh - d(rng) % 6 + 3};
    const bool through_white = d(rng) % 3 == 0;
    SCOPED_TRACE(::testing::Message() << "trial " << trial << " frame " << fw << "x" << fh << " busy " << busy
                                      << " list of " << list.size() << (through_white ? " delta ffffff-101010" : ""));
    std::vector<std::shared_ptr<const PreparedImage>> held;
    std::vector<const PreparedImage*> prepared;
    for (const Image* t : list) {
      held.push_back(t ? prepare_image(*t) : nullptr);
      prepared.push_back(held.back().get());
    }
    const NearMiss got = closest_image(frame.view(), r, prepared, through_white ? "ffffff-101010" : "");
    const NearMiss want = oracle_closest(frame, r, list, through_white);
    ASSERT_EQ(got.index, want.index);
    ASSERT_EQ(got.x, want.x);
    ASSERT_EQ(got.y, want.y);
    ASSERT_DOUBLE_EQ(got.similarity, want.similarity);
  }
}

TEST(FindImage, NearMissPrefersTheCloserCopyThenReadingOrder) {
  const Image t = from_art({".....", ".RRR.", ".R.R.", ".RRR.", "....."});
  const std::vector<std::shared_ptr<const PreparedImage>> held{prepare_image(t)};
  const std::vector<const PreparedImage*> list{held[0].get()};
  struct Case {
    int upper_off, lower_off;  // pixels spoiled in the copy at (20, 3) and in the one at (4, 12)
    int want_x, want_y;
  } cases[] = {{1, 0, 4, 12}, {2, 1, 4, 12}, {1, 1, 20, 3}, {0, 1, 20, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.upper_off << " then " << c.lower_off << " pixels off");
    Image frame(30, 20);
    frame.fill(kBlack);
    paste(frame, t, 20, 3);
    paste(frame, t, 4, 12);
    spoil(frame, t, 20, 3, c.upper_off);
    spoil(frame, t, 4, 12, c.lower_off);
    const NearMiss m = closest_image(frame.view(), {0, 0, 30, 20}, list, "");
    EXPECT_EQ(m.x, c.want_x);
    EXPECT_EQ(m.y, c.want_y);
  }
}

// Far below the similarities the byte-wide filter can count, positions are
// scored in the order of their certain mismatches. Two stretches of positions
// score alike: the upper one with only certain mismatches, the lower one with
// some uncertain ones (near the reference colour, not within the tolerance),
// so it is scored first. The upper one is still the answer.
TEST(FindImage, NearMissTieGoesToReadingOrder) {
  Image t(20, 16);  // 320 counted pixels
  t.fill(kRed);
  const Argb near_red = argb(0xe0 + 20, 0x20, 0x10);
  Image frame(60, 60);
  frame.fill(kBlack);
  auto block = [&](int x0, int y0, int w, int h, Argb c) {
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) frame.set(x, y, c);
  };
  block(30, 2, 4, 4, kRed);
  block(10, 40, 4, 4, kRed);
  block(10, 44, 4, 2, near_red);
  const auto held = prepare_image(t);
  const PreparedImage* list[] = {held.get()};
  const NearMiss m = closest_image(frame.view(), {0, 0, 60, 60}, list, "");
  const NearMiss want = oracle_closest(frame, {0, 0, 60, 60}, {&t}, false);
  ASSERT_EQ(want.y, 0) << "fixture: the upper stretch wins";
  EXPECT_EQ(m.index, 0);
  EXPECT_EQ(m.x, want.x);
  EXPECT_EQ(m.y, want.y);
  EXPECT_DOUBLE_EQ(m.similarity, want.similarity);
  EXPECT_NEAR(m.similarity, 16.0 / 320, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Kernels, EachIsa, ::testing::Values("scalar", "sse2", "avx2"));

TEST(FindImage, ListReportsFirstFileFoundAndSkipsMissingOnes) {
  const Image a = from_art({".....", ".R.R.", ".....", ".RRR.", "....."});
  const Image b = from_art({".....", ".BBB.", ".B...", ".BB..", "....."});
  Image frame(30, 20);
  frame.fill(kBlack);
  paste(frame, b, 20, 3);
  struct Case {
    std::vector<const Image*> list;
    FindResult want;
  } cases[] = {
      {{&a, &b}, {1, 20, 3}},
      {{nullptr, &b}, {1, 20, 3}},
      {{&b, &a}, {0, 20, 3}},
      {{&a}, {}},
      {{}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(search(frame.view(), {0, 0, 30, 20}, c.list, "", 0.9), c.want);
}

TEST(FindImage, RedBlueSwappedCopyIsNotFound) {
  const Image f = from_art({"......", ".RRRR.", ".R....", ".RRR..", ".R....", "......"});
  const Image swapped = from_art({"......", ".BBBB.", ".B....", ".BBB..", ".B....", "......"});
  Image frame(20, 12);
  frame.fill(kBlack);
  paste(frame, swapped, 3, 2);
  EXPECT_FALSE(search(frame.view(), {0, 0, 20, 12}, {&f}, "", 0.9).found());
  paste(frame, f, 12, 5);
  EXPECT_EQ(search(frame.view(), {0, 0, 20, 12}, {&f}, "", 0.9), (FindResult{0, 12, 5}));
}

// Two buttons of one style: same face and border, different captions. Plain
// counting over all pixels would call them at least 90% alike.
TEST(FindImage, CaptionsTellButtonsOfOneStyleApart) {
  // A 45 x 9 button: black border, grey face, white caption from column 8.
  auto button = [](const std::vector<std::string>& caption) {
    std::vector<std::string> rows(9, "K" + std::string(43, '.') + "K");
    rows.front() = rows.back() = std::string(45, 'K');
    for (std::size_t y = 0; y < caption.size(); ++y)
      for (std::size_t x = 0; x < caption[y].size(); ++x)
        if (caption[y][x] == 'W') rows[y + 2][x + 8] = 'W';
    return rows;
  };
  const auto ok = button({".WWW..W...W", "W...W.W..W.", "W...W.WWW..", "W...W.W..W.", ".WWW..W...W"});
  const auto no = button({"W...W..WWW.", "WW..W.W...W", "W.W.W.W...W", "W..WW.W...W", "W...W..WWW."});
  // The reference images are cut from inside the border, so their corners
  // show the face, as a reference cut from a screenshot would.
  auto inner = [](const Image& im) {
    Image out(im.width() - 2, im.height() - 2);
    for (int y = 0; y < out.height(); ++y)
      for (int x = 0; x < out.width(); ++x) out.set(x, y, im.at(x + 1, y + 1));
    return out;
  };
  const Image full_ok = from_art(ok), full_no = from_art(no);
  const Image button_ok = inner(full_ok), button_no = inner(full_no);
  int same = 0;
  for (int y = 0; y < button_ok.height(); ++y)
    for (int x = 0; x < button_ok.width(); ++x) same += button_ok.at(x, y) == button_no.at(x, y);
  ASSERT_GE(same, 0.9 * button_ok.width() * button_ok.height()) << "fixture: the faces must dominate a plain count";

  Image frame(100, 40);
  frame.fill(kBlack);
  paste(frame, full_no, 5, 4);
  EXPECT_FALSE(search(frame.view(), {0, 0, 100, 40}, {&button_ok}, "", 0.9).found());
  paste(frame, full_ok, 50, 25);
  EXPECT_EQ(search(frame.view(), {0, 0, 100, 40}, {&button_ok}, "", 0.9), (FindResult{0, 51, 26}));
  // Cut with its frame, the corners show the frame and the face is the most
  // common other colour: both are background, the caption still decides.
  EXPECT_EQ(search(frame.view(), {0, 0, 100, 40}, {&full_ok}, "", 0.9), (FindResult{0, 50, 25}));
  EXPECT_FALSE(search(frame.view(), {0, 0, 100, 25}, {&full_ok}, "", 0.9).found());
  // Both in one list (their colour classes are the same, the filter's maps
  // are shared): each is still told apart by its caption.
  EXPECT_EQ(search(frame.view(), {0, 20, 100, 40}, {&button_no, &button_ok}, "", 0.9), (FindResult{1, 51, 26}));
  EXPECT_EQ(search(frame.view(), {0, 0, 100, 40}, {&button_ok, &button_no}, "", 0.9), (FindResult{0, 51, 26}));
  EXPECT_EQ(search(frame.view(), {0, 0, 100, 20}, {&button_ok, &button_no}, "", 0.9), (FindResult{1, 6, 5}));

  // A blank patch of the caption's colour on the same face is no caption.
  Image blank = full_ok;
  for (int y = 2; y < 7; ++y)
    for (int x = 8; x < 19; ++x) blank.set(x, y, kWhite);
  Image frame2(60, 20);
  frame2.fill(kBlack);
  paste(frame2, blank, 10, 5);
  EXPECT_FALSE(search(frame2.view(), {0, 0, 60, 20}, {&button_ok}, "", 0.9).found());
}

// A solid block on a flat face: one pixel off still passes at 0.75, so every
// copy is a cluster of positions; each must be reported at its exact place,
// copies in reading order.
TEST(FindImage, ReadingOrderAndBestOfCluster) {
  const Image block = from_art({"........", ".RRRRRR.", ".RRRRRR.", ".RRRRRR.", ".RRRRRR.", ".RRRRRR.", ".RRRRRR.", "........"});
  Image frame(60, 40);
  frame.fill(kGrey);
  // Check the fixture: the neighbour above the true place also passes.
  paste(frame, block, 30, 10);
  const std::vector<const Image*> one{&block};
  const FindResult oracle = oracle_find_image(frame, {0, 0, 60, 40}, one, 0.75);
  EXPECT_EQ(oracle, (FindResult{0, 30, 10}));
  {
    Image shifted(60, 40);
    shifted.fill(kGrey);
    paste(shifted, block, 30, 11);
    ASSERT_EQ(oracle_find_image(shifted, {0, 10, 60, 18}, one, 0.75), (FindResult{0, 30, 10}))
        << "fixture: a position one pixel off must pass";
  }
  struct Case {
    std::vector<std::pair<int, int>> copies;
    FindResult want;
  } cases[] = {
      {{{30, 10}}, {0, 30, 10}},
      {{{40, 12}, {5, 13}}, {0, 40, 12}},  // top-most first, even though it is further right
      {{{40, 20}, {5, 20}}, {0, 5, 20}},   // same row: left-most first
      {{{40, 20}, {5, 21}}, {0, 40, 20}},  // the lower one's cluster reaches row 20, the other's row 19
  };
  for (const auto& c : cases) {
    Image f(60, 40);
    f.fill(kGrey);
    for (auto [x, y] : c.copies) paste(f, block, x, y);
    EXPECT_EQ(search(f.view(), {0, 0, 60, 40}, one, "", 0.75), c.want);
    EXPECT_EQ(oracle_find_image(f, {0, 0, 60, 40}, one, 0.75), c.want);
  }
}

TEST(FindImage, DeltaColourComparesCaptionsNotBackgrounds) {
  // Yellow caption on a brown face; on screen the same caption on another face.
  const Image caption = from_art({"RRRRRRR", "RYYYRYR", "RY.RRYR", "RYYYRYR", "RRRRRRR"});
  Image frame(40, 20);
  frame.fill(kBlack);
  const Image on_blue = from_art({"BBBBBBB", "BYYYBYB", "BY.BBYB", "BYYYBYB", "BBBBBBB"});
  paste(frame, on_blue, 25, 9);
  const std::vector<const Image*> one{&caption};
  EXPECT_FALSE(search(frame.view(), {0, 0, 40, 20}, one, "", 0.9).found());
  struct Case {
    const char* delta;
    FindResult want;
  } cases[] = {
      {"fffc00-000000", {0, 25, 9}},
      {"FFFC00-020202", {0, 25, 9}},  // either case of hex digits
      {"00ff00-000000", {}},          // no green in the reference: nothing to look for
      {"fffc00-00000", {}},           // malformed colour texts find nothing
      {"fffc00_000000", {}},
      {"fffc00-000000 ", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delta);
    EXPECT_EQ(search(frame.view(), {0, 0, 40, 20}, one, c.delta, 0.9), c.want);
  }
  // Another caption in the same colour on the same face is not a match.
  const Image other = from_art({"RRRRRRR", "RYRYRYR", "RRYRYRR", "RYRYRYR", "RRRRRRR"});
  Image frame2(40, 20);
  frame2.fill(kBlack);
  paste(frame2, other, 3, 3);
  EXPECT_FALSE(search(frame2.view(), {0, 0, 40, 20}, one, "fffc00-000000", 0.9).found());
}

TEST(FindImage, FormatsResult) {
  EXPECT_EQ(format_find_result({}), "-1|-1|-1");
  EXPECT_EQ(format_find_result({1, 300, 40}), "1|300|40");
  EXPECT_EQ(format_find_result({0, 0, 0}), "0|0|0");
}

TEST(FindImage, NearMissReportsBestPosition) {
  const Image t = from_art({".....", ".RRR.", ".R.R.", ".RRR.", "....."});
  Image frame(30, 20);
  frame.fill(kBlack);
  paste(frame, t, 11, 6);
  frame.set(12, 7, kBlue);
  const std::vector<std::shared_ptr<const PreparedImage>> held{prepare_image(t)};
  const std::vector<const PreparedImage*> list{held[0].get()};
  const NearMiss m = closest_image(frame.view(), {0, 0, 30, 20}, list, "");
  EXPECT_EQ(m.index, 0);
  EXPECT_EQ(m.x, 11);
  EXPECT_EQ(m.y, 6);
  EXPECT_NEAR(m.similarity, 1.0 - 1.0 / counted_pixels(t), 1e-9);
}

}  // namespace
}  // namespace vxmr::scan
