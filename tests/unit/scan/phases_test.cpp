// The shortcuts of searches below 100 %: each must give what the search gives
// without it.
#include <gtest/gtest.h>

#include <random>

#include "scan/binary_pattern.h"
#include "scan/blended_ink.h"
#include "scan/phased_memo.h"
#include "scan/phases.h"

namespace vxmr::scan {
namespace {

Glyph random_glyph(std::mt19937& rng, const std::string& name) {
  std::uniform_int_distribution<int> d(0, 1 << 30);
  const int h = 3 + d(rng) % 12, w = 3 + d(rng) % 30;
  std::vector<std::uint8_t> ink(std::size_t(w * h)), edge(std::size_t(w * h));
  for (std::size_t i = 0; i < ink.size(); ++i) {
    const int c = d(rng) % 4;
    ink[i] = c == 0, edge[i] = c == 1;
  }
  ink[0] = 1, edge[0] = 0;
  return make_glyph_v2(name, w, h, std::move(ink), std::move(edge));
}

// The scan with its filter finds the matches that judging every position
// finds, on screens from blank to nearly all ink (where the filter counts
// stray ink instead of missed ink), at the phases of several zooms.
TEST(PhasedSearch, TheFilterDropsNoPositionThatPasses) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> d(0, 1 << 30);
  const double zooms[] = {0.67, 0.8, 0.9};
  const int densities[] = {0, 10, 40, 70, 97};
  const ColourTarget colour = *parse_colour_text("ffffff-000000");
  for (int trial = 0; trial < 60; ++trial) {
    const double zoom = zooms[trial % 3];
    const int gw = 120 + d(rng) % 40, gh = 80 + d(rng) % 30;
    const GameScale scale(int(std::lround(gw * zoom)), int(std::lround(gh * zoom)), gw, gh, zoom);
    ASSERT_TRUE(scale.spread().phases);
    const Glyph g = random_glyph(rng, "g");
    const PhasedPatterns patterns = phased_glyph(g, *scale.spread().phases, 0.5, trial % 2 == 0);
    ASSERT_FALSE(patterns.empty());
    const int density = densities[d(rng) % 5];
    Image frame(gw, gh);
    frame.fill(argb(0, 0, 0));
    for (int y = 0; y < gh; ++y)
      for (int x = 0; x < gw; ++x)
        if (d(rng) % 100 < density) frame.set(x, y, argb(0xff, 0xff, 0xff));
    for (int k = 0; k < 3; ++k) {  // copies of the glyph, a few cells lost
      const int x0 = d(rng) % (gw - g.width), y0 = d(rng) % (gh - g.height);
      for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
          if (g.ink[std::size_t(y * g.width + x)] && d(rng) % 10) frame.set(x0 + x, y0 + y, argb(0xff, 0xff, 0xff));
    }
    const Area area{d(rng) % 5, d(rng) % 5, gw - 10, gh - 10};
    const BinaryScreen screen = make_binary_screen(frame.view(), area, colour);
    for (double sim : {0.5, 0.8, 0.9}) {
      SCOPED_TRACE(::testing::Message() << "trial " << trial << " zoom " << zoom << " ink " << density << "% sim " << sim);
      const PhasedSearch search(patterns, *scale.spread().phases, screen, sim);
      std::vector<Match> filtered, every;
      search.scan([&](const Match& m) { return filtered.push_back(m), true; });
      const ScanGrid grid{area.width - g.width + 1, area.height - g.height + 1, screen.ink().stride()};
      scan_matches(grid, PositionFilter{}, search, [&](const Match& m) { return every.push_back(m), true; });
      ASSERT_EQ(filtered.size(), every.size());
      for (std::size_t i = 0; i < every.size(); ++i) {
        EXPECT_EQ(filtered[i].x, every[i].x);
        EXPECT_EQ(filtered[i].y, every[i].y);
      }
    }
  }
}

// Ruling out a pixel by its neighbours' channel bounds first never rules
// out a blend with one of them.
TEST(BlendedScreen, TheNeighboursBoundsRuleOutNoBlend) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> d(0, 255);
  for (int trial = 0; trial < 40; ++trial) {
    Image f(12, 9);
    const Argb centre = argb(std::uint8_t(d(rng)), std::uint8_t(d(rng)), std::uint8_t(d(rng)));
    for (int y = 0; y < f.height(); ++y)
      for (int x = 0; x < f.width(); ++x) {
        // Near the colour or anywhere: blends and non-blends both.
        const int spread = d(rng) % 2 ? 60 : 255;
        auto ch = [&](int c) { return std::uint8_t(std::clamp(int((centre >> c) & 0xff) + d(rng) % (2 * spread + 1) - spread, 0, 255)); };
        f.set(x, y, argb(ch(16), ch(8), ch(0)));
      }
    const ColourTarget colour{centre, Argb(0x101010)};
    const ChannelRange range(colour);
    for (int reach : {1, 2})
      for (double most : {0.3, 0.6, 0.75})
        for (int y = 0; y < f.height(); ++y)
          for (int x = 0; x < f.width(); ++x) {
            bool any = false;
            for (int ny = std::max(y - reach, 0); ny <= std::min(y + reach, f.height() - 1); ++ny)
              for (int nx = std::max(x - reach, 0); nx <= std::min(x + reach, f.width() - 1); ++nx)
                any = any || ((nx != x || ny != y) && blend_with(f.at(x, y), f.at(nx, ny), range, most));
            ASSERT_EQ(blended_with_a_neighbour(f.view(), x, y, range, most, reach), any)
                << "trial " << trial << " at " << x << "," << y << " reach " << reach << " most " << most;
          }
  }
}

// Kept patterns are the glyph's own: another glyph of the same name and
// size, or other phases, get theirs.
TEST(KeptPhasedGlyph, KnowsAGlyphByWhatItIs) {
  std::mt19937 rng(3);
  const GameScale scale(536, 348, 800, 520, 0.67), other(720, 468, 800, 520, 0.9);
  const Glyph g = random_glyph(rng, "日");
  Glyph changed = g;
  changed.ink[1] = !changed.ink[1], changed.edge[1] = 0;
  const auto first = kept_phased_glyph(g, scale.spread().phases, 0.5, false);
  EXPECT_EQ(kept_phased_glyph(g, scale.spread().phases, 0.5, false), first);
  EXPECT_NE(kept_phased_glyph(changed, scale.spread().phases, 0.5, false), first);
  EXPECT_NE(kept_phased_glyph(g, other.spread().phases, 0.5, false), first);
  EXPECT_NE(kept_phased_glyph(g, scale.spread().phases, 0.5, true), first);
  const PhasedPatterns made = phased_glyph(g, *scale.spread().phases, 0.5, false);
  ASSERT_EQ(first->by_bin.size(), made.by_bin.size());
  for (std::size_t b = 0; b < made.by_bin.size(); ++b) EXPECT_EQ(first->by_bin[b].ink.size(), made.by_bin[b].ink.size());
}

}  // namespace
}  // namespace vxmr::scan
