#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <set>
#include <string>

// The oracle for enlarging: stb's triangle filter, which is bilinear there.
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb_image_resize.h>

#include "scan/game_scale.h"
#include "scan/phases.h"
#include "sim/scenario.h"
#include "sim/zoom.h"

namespace vxmr::sim {
namespace {

TEST(Zoom, ScenarioStatement) {
  struct Case {
    const char* text;
    int percent;
    ZoomFilter filter;
  };
  const Case good[] = {
      {"", 100, ZoomFilter::Smooth},
      {"zoom 125", 125, ZoomFilter::Smooth},
      {"zoom 67%", 67, ZoomFilter::Smooth},
      {"zoom 150 sharp", 150, ZoomFilter::Sharp},
      {"zoom 50 smooth", 50, ZoomFilter::Smooth},
      {"zoom 200 sharp  # pixel art", 200, ZoomFilter::Sharp},
  };
  for (const Case& c : good) {
    std::string error;
    const auto sc = parse_scenario(c.text, &error);
    ASSERT_TRUE(sc) << c.text << ": " << error;
    EXPECT_EQ(sc->zoom, (Zoom{c.percent, c.filter})) << c.text;
  }
  struct Bad {
    const char* text;
    const char* error;
  };
  const Bad bad[] = {
      {"zoom 250", "line 1: zoom: 250 is outside 50..200"},
      {"zoom 49", "line 1: zoom: 49 is outside 50..200"},
      {"zoom 1.25", "line 1: zoom: '1.25' is not a whole number"},
      {"zoom %", "line 1: zoom: '' is not a whole number"},
      {"zoom 125 blurry", "line 1: zoom: expected smooth or sharp, got 'blurry'"},
      {"zoom", "line 1: zoom: expected a percentage and optionally smooth or sharp, got 0 values"},
      {"zoom 125 sharp now", "line 1: zoom: expected a percentage and optionally smooth or sharp, got 3 values"},
      {"zoom 125\nzoom 150", "line 2: zoom: set twice"},
  };
  for (const Bad& c : bad) {
    std::string error;
    EXPECT_FALSE(parse_scenario(c.text, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// The window's size at each zoom and display scaling, and the frame it shows
// has that size.
TEST(Zoom, ShownSize) {
  struct Case {
    int percent, dpi, width, height;
  };
  const Case cases[] = {
      {100, 96, 1000, 650}, {125, 96, 1250, 813}, {67, 96, 670, 436},  {50, 96, 500, 325},
      {200, 96, 2000, 1300}, {100, 144, 1500, 975}, {100, 120, 1250, 813}, {125, 120, 1563, 1016},
  };
  const scan::Image frame(1000, 650);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.percent) + "% at " + std::to_string(c.dpi) + " dpi");
    for (ZoomFilter filter : {ZoomFilter::Smooth, ZoomFilter::Sharp}) {
      ZoomedView view(1000, 650, display_scale({c.percent, filter}, c.dpi), filter);
      EXPECT_EQ(view.width(), c.width);
      EXPECT_EQ(view.height(), c.height);
      const scan::Image& shown = view.show(frame);
      EXPECT_EQ(shown.width(), c.width);
      EXPECT_EQ(shown.height(), c.height);
    }
  }
}

// A click on the zoomed picture reaches the game pixel that is shown there:
// game -> window -> game comes back to the same pixel when the picture is
// enlarged, and within one pixel when it is shrunk (two game pixels then
// share a window pixel); the corners stay corners; a point beside the window
// stays beside the game.
TEST(Zoom, ClickMappingRoundTrips) {
  const int zooms[] = {50, 67, 80, 90, 110, 125, 150, 175, 200};
  const int gw = 1000, gh = 650;
  for (int dpi : {96, 120, 144}) {
    for (int percent : zooms) {
      SCOPED_TRACE(std::to_string(percent) + "% at " + std::to_string(dpi) + " dpi");
      const double scale = display_scale({percent}, dpi);
      const ZoomedView view(gw, gh, scale, ZoomFilter::Smooth);
      const int slack = scale > 1 ? 0 : 1;
      int worst = 0;
      for (int g = 0; g < gw; ++g) {
        const Point w = view.to_window(g, g % gh);
        ASSERT_GE(w.x, 0);
        ASSERT_LT(w.x, view.width());
        const Point back = view.to_game(w.x, w.y);
        worst = std::max({worst, std::abs(back.x - g), std::abs(back.y - g % gh)});
      }
      EXPECT_LE(worst, slack);
      const Point first = view.to_game(0, 0), last = view.to_game(view.width() - 1, view.height() - 1);
      EXPECT_LE(first.x, slack);
      EXPECT_LE(first.y, slack);
      EXPECT_GE(last.x, gw - 1 - slack);
      EXPECT_LE(last.x, gw - 1);
      EXPECT_LE(last.y, gh - 1);
      EXPECT_LT(view.to_game(-1, -1).x, 0);
      EXPECT_GE(view.to_game(view.width(), 0).x, gw);
    }
  }
}

// A small asymmetric picture, one colour per pixel, so that a swapped axis
// or a shifted row shows.
scan::Image checker(int w, int h) {
  scan::Image f(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) f.set(x, y, scan::argb(std::uint8_t(x * 37), std::uint8_t(y * 53), std::uint8_t(x * y)));
  return f;
}

// Sharp: every pixel shown is the game pixel a click there reaches, so the
// picture holds only the game's own colours.
TEST(Zoom, SharpKeepsExactColours) {
  const scan::Image frame = checker(7, 5);
  for (int percent : {50, 67, 125, 150, 200}) {
    SCOPED_TRACE(percent);
    ZoomedView view(7, 5, display_scale({percent, ZoomFilter::Sharp}), ZoomFilter::Sharp);
    const scan::Image& shown = view.show(frame);
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        const Point g = view.to_game(x, y);
        ASSERT_EQ(shown.at(x, y), frame.at(g.x, g.y)) << x << "," << y;
      }
  }
  // At 200 % each game pixel is a 2 x 2 block.
  ZoomedView twice(7, 5, 2.0, ZoomFilter::Sharp);
  const scan::Image& shown = twice.show(frame);
  EXPECT_EQ(shown.at(5, 3), frame.at(2, 1));
  EXPECT_EQ(shown.at(4, 2), frame.at(2, 1));
}

// Smooth: a flat picture stays flat up to its edges (the edges are not faded
// to black) and opaque; a hard edge becomes a ramp with colours between.
TEST(Zoom, SmoothBlendsWithoutDarkEdges) {
  const scan::Argb teal = scan::argb(0x20, 0x90, 0x88);
  scan::Image flat(40, 30);
  flat.fill(teal);
  for (int percent : {50, 67, 90, 125, 175, 200}) {
    SCOPED_TRACE(percent);
    ZoomedView view(40, 30, display_scale({percent}), ZoomFilter::Smooth);
    const scan::Image& shown = view.show(flat);
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) ASSERT_EQ(shown.at(x, y), teal) << x << "," << y;
  }
  scan::Image step(40, 30);
  step.fill(scan::argb(0, 0, 0));
  for (int y = 0; y < 30; ++y)
    for (int x = 20; x < 40; ++x) step.set(x, y, scan::argb(255, 255, 255));
  ZoomedView view(40, 30, 1.25, ZoomFilter::Smooth);
  const scan::Image& shown = view.show(step);
  std::set<int> greys;
  for (int x = 0; x < shown.width(); ++x) greys.insert(scan::red_of(shown.at(x, 10)));
  EXPECT_GT(greys.size(), 2u) << "a smooth zoom blends the edge";
  EXPECT_EQ(scan::red_of(shown.at(0, 10)), 0);
  EXPECT_EQ(scan::red_of(shown.at(shown.width() - 1, 10)), 255);
}

// At 100 % on an unscaled display nothing changes: the frame shown is the
// game's frame itself and every point passes as it is.
TEST(Zoom, HundredPercentIsTheGameItself) {
  const scan::Image frame = checker(9, 6);
  for (ZoomFilter filter : {ZoomFilter::Smooth, ZoomFilter::Sharp}) {
    ZoomedView view(9, 6, display_scale({100, filter}), filter);
    EXPECT_TRUE(view.unscaled());
    EXPECT_EQ(&view.show(frame), &frame);
    for (const Point p : {Point{0, 0}, Point{8, 5}, Point{-3, 7}, Point{12, -1}}) {
      EXPECT_EQ(view.to_game(p.x, p.y), p);
      EXPECT_EQ(view.to_window(p.x, p.y), p);
    }
  }
}

scan::Image noise(int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  scan::Image f(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) f.set(x, y, 0xff000000u | (rng() & 0xffffffu));
  return f;
}

// The largest difference in any colour channel.
int worst_channel(const scan::Image& a, const scan::Image& b) {
  int worst = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      for (int shift : {0, 8, 16})
        worst = std::max(worst, std::abs(int((a.at(x, y) >> shift) & 0xff) - int((b.at(x, y) >> shift) & 0xff)));
  return worst;
}

// Bilinear in double precision, pixel by pixel: each output pixel's centre
// sampled between the four source pixels around it, edges repeated.
scan::Image naive_bilinear(const scan::Image& src, int w, int h) {
  scan::Image out(w, h);
  auto axis = [](int o, int from, int to, int& i0, int& i1, double& f) {
    const double s = (o + 0.5) * from / to - 0.5;
    const int i = int(std::floor(s));
    f = s - i;
    i0 = std::clamp(i, 0, from - 1);
    i1 = std::clamp(i + 1, 0, from - 1);
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int x0, x1, y0, y1;
      double fx, fy;
      axis(x, src.width(), w, x0, x1, fx);
      axis(y, src.height(), h, y0, y1, fy);
      scan::Argb p = 0xff000000u;
      for (int shift : {0, 8, 16}) {
        auto c = [&](int sx, int sy) { return double((src.at(sx, sy) >> shift) & 0xff); };
        const double v = (c(x0, y0) * (1 - fx) + c(x1, y0) * fx) * (1 - fy) + (c(x0, y1) * (1 - fx) + c(x1, y1) * fx) * fy;
        p |= scan::Argb(std::lround(v)) << shift;
      }
      out.set(x, y, p);
    }
  return out;
}

// Smooth is bilinear at every zoom, within the rounding of its fixed point:
// against a naive double-precision oracle on noise (the hardest picture for
// it), and, when enlarging, against stb_image_resize's triangle filter.
TEST(Zoom, SmoothIsBilinear) {
  const scan::Image src = noise(61, 37, 7);
  for (int percent : {50, 67, 80, 90, 110, 125, 150, 175, 200}) {
    SCOPED_TRACE(percent);
    ZoomedView view(61, 37, display_scale({percent}), ZoomFilter::Smooth);
    const scan::Image& shown = view.show(src);
    EXPECT_LE(worst_channel(shown, naive_bilinear(src, view.width(), view.height())), 1);
    if (percent > 100) {
      scan::Image stb(view.width(), view.height());
      stbir_resize(src.bytes(), 61, 37, int(src.stride()), stb.bytes(), stb.width(), stb.height(), int(stb.stride()),
                   STBIR_TYPE_UINT8, 4, STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP,
                   STBIR_FILTER_TRIANGLE, STBIR_FILTER_TRIANGLE, STBIR_COLORSPACE_LINEAR, nullptr);
      EXPECT_LE(worst_channel(shown, stb), 1);
    }
  }
}

// Below 100 % the assistant judges each position at the samples its phases
// name: every pixel it brings back is the game's four pixels around the
// pixel's offsets, blended as the browser blends them. And of the game
// sizes that the browser's rounding turns into the window's size, the one
// it takes is the game's (650 rows and 651 both show in 436 at 67 %).
// And clicks reach the pixels meant.
TEST(Zoom, PhasesNameWhereEachPixelWasSampled) {
  const scan::Image src = noise(1000, 650, 11);
  for (int percent : {50, 67, 75, 80, 90}) {
    SCOPED_TRACE(percent);
    ZoomedView view(1000, 650, display_scale({percent}), ZoomFilter::Smooth);
    const scan::Image& shown = view.show(src);
    const scan::GameScale scale(view.width(), view.height(), percent / 100.0);
    ASSERT_EQ(scale.game_width(), 1000);
    ASSERT_EQ(scale.game_height(), 650);
    ASSERT_TRUE(scale.spread().phases);
    const scan::Phases& ph = *scale.spread().phases;
    scan::Image back;
    ASSERT_TRUE(scale.bring_back(shown.view(), back));
    int worst = 0;
    for (int y = 1; y + 1 < 650; ++y)
      for (int x = 1; x + 1 < 1000; ++x) {
        const scan::Argb* at = src.row(y + ph.y.step[std::size_t(y)]) + x + ph.x.step[std::size_t(x)];
        const scan::Argb want = scan::blend_four(at, src.stride() / 4, ph.x.weight[std::size_t(x)], ph.y.weight[std::size_t(y)]);
        for (int c = 0; c < 24; c += 8)
          worst = std::max(worst, std::abs(int((back.at(x, y) >> c) & 0xff) - int((want >> c) & 0xff)));
      }
    EXPECT_LE(worst, 1);
    // A click on a game pixel lands on it, or, where no pointer position
    // reaches it, on the next one: a click on an element's top-left corner
    // stays inside it.
    for (int g = 0; g < 650; ++g) {
      const Point at = view.to_game(scale.window_x(g), scale.window_y(g));
      ASSERT_TRUE(at.x == g || at.x == g + 1) << g << " -> " << at.x;
      ASSERT_TRUE(at.y == g || at.y == g + 1) << g << " -> " << at.y;
    }
  }
}

// A new frame is shown anew, whatever was shown before.
TEST(Zoom, ShowsEachNewFrame) {
  scan::Image frame(10, 10);
  frame.fill(scan::argb(10, 20, 30));
  ZoomedView view(10, 10, 1.5, ZoomFilter::Sharp);
  EXPECT_EQ(view.show(frame).at(7, 7), scan::argb(10, 20, 30));
  frame.set(5, 5, scan::argb(200, 0, 0));
  const Point w = view.to_window(5, 5);
  EXPECT_EQ(view.show(frame).at(w.x, w.y), scan::argb(200, 0, 0));
}

}  // namespace
}  // namespace vxmr::sim
