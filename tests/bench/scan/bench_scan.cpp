// Search speed against the memory floor (one copy of the frame) and, when
// OpenCV is installed, against its template matching on the same inputs.
// Compare the figures of one run; the ratios are what matter, and each search
// reports its own as counters: x_floor (its time over a copy of the frame,
// timed just before it, so that a busy machine slows both alike) and, for
// OpenCV, x_ours (its time over ours for the same absent search).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>

#include "game_frame.h"
#include "real_font.h"
#include "scan/game_scale.h"
#include "scan/image_search.h"
#include "scan/scale_finder.h"
#include "sim/zoom.h"
#include "scan/text_capture.h"
#include "scan/text_search.h"

#ifdef VXMR_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace vxmr::scan::bench {
namespace {

const Image& frame() {
  static const Image f = game_frame();
  return f;
}

const Image& frame_with_button() {
  static const Image f = [] {
    Image g = game_frame();
    paste(g, button(7), 900, 560);
    return g;
  }();
  return f;
}

const Region kFull{0, 0, kFrameW, kFrameH};
const Region kRightQuarter{kFrameW / 4 * 3, 0, kFrameW, kFrameH};

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void copy_frame(const Image& f, std::vector<std::uint8_t>& dst) {
  std::memcpy(dst.data(), f.bytes(), f.byte_size());
  benchmark::DoNotOptimize(dst.data());
  benchmark::ClobberMemory();
}

// Seconds per copy of the frame (by default the 1280 x 800 one), measured now.
double floor_seconds(const Image& f = frame()) {
  constexpr int kCopies = 100;
  std::vector<std::uint8_t> dst(f.byte_size());
  copy_frame(f, dst);  // pages in
  const auto start = Clock::now();
  for (int i = 0; i < kCopies; ++i) copy_frame(f, dst);
  return seconds_since(start) / kCopies;
}

// Runs the search loop and reports its time over the floor's; returns seconds
// per search.
template <class Search>
double timed_against_floor(benchmark::State& state, Search&& search, const Image& of = frame()) {
  const double floor = floor_seconds(of);
  const auto start = Clock::now();
  for (auto _ : state) search();
  const double per = state.iterations() ? seconds_since(start) / double(state.iterations()) : 0;
  state.counters["x_floor"] = floor > 0 ? per / floor : 0;
  return per;
}

// The absent 60 x 30 search's time per search, for OpenCV's ratio.
double& ours_absent_seconds() {
  static double s = 0;
  return s;
}

void floor_copy_frame(benchmark::State& state) {
  const Image& f = frame();
  std::vector<std::uint8_t> dst(f.byte_size());
  for (auto _ : state) copy_frame(f, dst);
}
BENCHMARK(floor_copy_frame)->Unit(benchmark::kMicrosecond);

void find_image_absent_60x30(benchmark::State& state) {
  const auto t = prepare_image(button(7));
  const PreparedImage* list[] = {t.get()};
  ours_absent_seconds() = timed_against_floor(state, [&] {
    FindResult r = find_image(frame().view(), kFull, list, "", 0.9);
    if (r.found()) state.SkipWithError("found an absent button");
    benchmark::DoNotOptimize(r);
  });
}
BENCHMARK(find_image_absent_60x30)->Unit(benchmark::kMicrosecond);

void find_image_present_60x30(benchmark::State& state) {
  const auto t = prepare_image(button(7));
  const PreparedImage* list[] = {t.get()};
  timed_against_floor(state, [&] {
    FindResult r = find_image(frame_with_button().view(), kFull, list, "", 0.9);
    if (r != FindResult{0, 900, 560}) state.SkipWithError("missed the button");
    benchmark::DoNotOptimize(r);
  });
}
BENCHMARK(find_image_present_60x30)->Unit(benchmark::kMicrosecond);

// The absent list of four: buttons of one style with other captions.
std::vector<std::shared_ptr<const PreparedImage>> four_buttons() {
  std::vector<std::shared_ptr<const PreparedImage>> held;
  for (unsigned s : {7u, 8u, 9u, 10u}) held.push_back(prepare_image(button(s)));
  return held;
}

void find_image_list4_absent(benchmark::State& state) {
  const auto held = four_buttons();
  std::vector<const PreparedImage*> list;
  for (const auto& h : held) list.push_back(h.get());
  timed_against_floor(state, [&] {
    FindResult r = find_image(frame().view(), kFull, list, "", 0.9);
    if (r.found()) state.SkipWithError("found an absent button");
    benchmark::DoNotOptimize(r);
  });
}
BENCHMARK(find_image_list4_absent)->Unit(benchmark::kMicrosecond);

void find_text_absent_quarter(benchmark::State& state) {
  Dictionary d;
  d.put(word_glyph(77));
  timed_against_floor(state, [&] {
    FindResult r = find_text(frame().view(), kRightQuarter, d, "推荐升级", "ff8888-000000", 0.9);
    if (r.found()) state.SkipWithError("found an absent text");
    benchmark::DoNotOptimize(r);
  });
}
BENCHMARK(find_text_absent_quarter)->Unit(benchmark::kMicrosecond);

void find_text_present_quarter(benchmark::State& state) {
  Dictionary d;
  d.put(word_glyph(77));
  Image f = frame();
  const Glyph& g = *d.find("推荐升级");
  for (int y = -1; y <= g.height; ++y)  // a clear line for the text, as the tracker has
    for (int x = -1; x <= g.width; ++x) f.set(1100 + x, 500 + y, argb(0x30, 0x26, 0x1c));
  draw_mask(f, g.ink, g.width, g.height, 1100, 500, kMarker);
  timed_against_floor(state, [&] {
    FindResult r = find_text(f.view(), kRightQuarter, d, "推荐升级", "ff8888-000000", 0.9);
    if (r != FindResult{0, 1100, 500}) state.SkipWithError("missed the text");
    benchmark::DoNotOptimize(r);
  });
}
BENCHMARK(find_text_present_quarter)->Unit(benchmark::kMicrosecond);

// The same searches with a version 2 entry (compared two-sided).
void find_text_v2_absent_quarter(benchmark::State& state) {
  Dictionary d;
  d.put(word_glyph_v2(77));
  timed_against_floor(state, [&] {
    FindResult r = find_text(frame().view(), kRightQuarter, d, "推荐升级", "ff8888-000000", 0.9);
    if (r.found()) state.SkipWithError("found an absent text");
    benchmark::DoNotOptimize(r);
  });
}
BENCHMARK(find_text_v2_absent_quarter)->Unit(benchmark::kMicrosecond);

void find_text_v2_present_quarter(benchmark::State& state) {
  Dictionary d;
  d.put(word_glyph_v2(77));
  Image f = frame();
  const Glyph& g = *d.find("推荐升级");
  for (int y = -1; y <= g.height; ++y)
    for (int x = -1; x <= g.width; ++x) f.set(1100 + x, 500 + y, argb(0x30, 0x26, 0x1c));
  draw_mask(f, g.ink, g.width, g.height, 1100, 500, kMarker);
  timed_against_floor(state, [&] {
    FindResult r = find_text(f.view(), kRightQuarter, d, "推荐升级", "ff8888-000000", 0.9);
    if (r != FindResult{0, 1100, 500}) state.SkipWithError("missed the text");
    benchmark::DoNotOptimize(r);
  });
}
BENCHMARK(find_text_v2_present_quarter)->Unit(benchmark::kMicrosecond);

// An anti-aliased quest tracker: the right quarter a translucent dark panel
// over the landscape, lines of labels in several colours drawn by FreeType
// (WenQuanYi Micro Hei, 14 px); the entry captured from one sample.
struct AntiAliased {
  Image frame;
  Dictionary dict;
  int x = -1, y = -1;  // where the sought label's entry lies, if drawn
};

const char* const kTrackerLabels[] = {"日常任务", "主线任务", "青铜矿", "黄铜矿", "广寒宫寻宝", "前往", "任务日常"};
constexpr const char* kSought = "推荐升级";
constexpr Argb kLabelYellow = argb(0xf0, 0xe0, 0x60);

const AntiAliased& anti_aliased(bool with_sought) {
  static AntiAliased cache[2];
  AntiAliased& a = cache[with_sought];
  if (!a.frame.empty()) return a;
  a.frame = frame();
  for (int y = 0; y < kFrameH; ++y)
    for (int x = kFrameW / 4 * 3; x < kFrameW; ++x) {
      const Argb p = a.frame.at(x, y);
      a.frame.set(x, y, argb(std::uint8_t(red_of(p) * 45 / 100), std::uint8_t(green_of(p) * 45 / 100),
                             std::uint8_t(blue_of(p) * 45 / 100)));
    }
  const Argb colours[] = {kLabelYellow, argb(0xff, 0x98, 0x40), argb(0x70, 0xe8, 0x70), argb(0x80, 0xd0, 0xff),
                          argb(0xf4, 0xf4, 0xf4)};
  const auto sought = test::render_text(test::kWqyMicroHei, 14, kSought);
  if (!sought) return a;
  // The entry, from a sample on a plain panel.
  Image sample(sought->width + 8, sought->height + 8);
  sample.fill(argb(0x20, 0x20, 0x20));
  test::draw_coverage(sample, *sought, 4, 4, kLabelYellow);
  const TextCapture cap = capture_text(sample.view(), {0, 0, sample.width(), sample.height()},
                                       *parse_colour_text("f0e060-202020"));
  a.dict.put(make_glyph_v2(kSought, cap.width, cap.height, cap.ink, cap.edge));
  // The sought label, when drawn, in the second column of the last line but one.
  const int sought_line = 12 + 22 * ((kFrameH - 32) / 22 - 1), sought_col = kFrameW / 4 * 3 + 110;
  int n = 0;
  for (int line = 12; line + 20 < kFrameH; line += 22)
    for (int col = kFrameW / 4 * 3 + 10; col + 90 < kFrameW; col += 100, ++n) {
      if (with_sought && line == sought_line && col == sought_col) {
        test::draw_coverage(a.frame, *sought, col, line, kLabelYellow);
        a.x = col + cap.x - 4, a.y = line + cap.y - 4;
        continue;
      }
      const auto c = test::render_text(test::kWqyMicroHei, 14, kTrackerLabels[n % std::size(kTrackerLabels)]);
      if (c) test::draw_coverage(a.frame, *c, col, line, colours[n % std::size(colours)]);
    }
  return a;
}

void find_text_anti_aliased_absent_quarter(benchmark::State& state) {
  const AntiAliased& a = anti_aliased(false);
  if (a.dict.size() == 0) return state.SkipWithError("no WenQuanYi Micro Hei to draw with");
  timed_against_floor(state, [&] {
    FindResult r = find_text(a.frame.view(), kRightQuarter, a.dict, kSought, "f0e060-202020", 0.9);
    if (r.found()) state.SkipWithError("found an absent text");
    benchmark::DoNotOptimize(r);
  });
}
BENCHMARK(find_text_anti_aliased_absent_quarter)->Unit(benchmark::kMicrosecond);

void find_text_anti_aliased_present_quarter(benchmark::State& state) {
  const AntiAliased& a = anti_aliased(true);
  if (a.dict.size() == 0) return state.SkipWithError("no WenQuanYi Micro Hei to draw with");
  timed_against_floor(state, [&] {
    FindResult r = find_text(a.frame.view(), kRightQuarter, a.dict, kSought, "f0e060-202020", 0.9);
    if (r != FindResult{0, a.x, a.y}) state.SkipWithError("missed the text");
    benchmark::DoNotOptimize(r);
  });
}
BENCHMARK(find_text_anti_aliased_present_quarter)->Unit(benchmark::kMicrosecond);

// The near miss a failed search reports (vxmr-tool's "closest"), on a frame
// of the game's own size. Counter x_search: its time over the failed search's
// on the same inputs.
constexpr int kGameW = 1000, kGameH = 650;
const Region kGameFull{0, 0, kGameW, kGameH};

const Image& game_sized_frame() {
  static const Image f = game_frame(kGameW, kGameH);
  return f;
}

template <class Search, class NearMiss>
void near_miss_against_search(benchmark::State& state, Search&& search, NearMiss&& near_miss) {
  constexpr int kSearches = 20;
  const auto start = Clock::now();
  for (int i = 0; i < kSearches; ++i) search();
  const double per_search = seconds_since(start) / kSearches;
  const auto began = Clock::now();
  for (auto _ : state) near_miss();
  const double per = state.iterations() ? seconds_since(began) / double(state.iterations()) : 0;
  state.counters["x_search"] = per_search > 0 ? per / per_search : 0;
}

void closest_image_60x30(benchmark::State& state) {
  const auto t = prepare_image(button(7));
  const PreparedImage* list[] = {t.get()};
  near_miss_against_search(
      state,
      [&] {
        FindResult r = find_image(game_sized_frame().view(), kGameFull, list, "", 0.9);
        if (r.found()) state.SkipWithError("found an absent button");
        benchmark::DoNotOptimize(r);
      },
      [&] {
        NearMiss m = closest_image(game_sized_frame().view(), kGameFull, list, "");
        if (m.index != 0) state.SkipWithError("no near miss");
        benchmark::DoNotOptimize(m);
      });
}
BENCHMARK(closest_image_60x30)->Unit(benchmark::kMillisecond);

void closest_image_delta_60x30(benchmark::State& state) {
  const auto t = prepare_image(button(7));
  const PreparedImage* list[] = {t.get()};
  constexpr const char* kCaptionColour = "f0e6c8-101010";
  near_miss_against_search(
      state,
      [&] {
        FindResult r = find_image(game_sized_frame().view(), kGameFull, list, kCaptionColour, 0.9);
        if (r.found()) state.SkipWithError("found an absent button");
        benchmark::DoNotOptimize(r);
      },
      [&] {
        NearMiss m = closest_image(game_sized_frame().view(), kGameFull, list, kCaptionColour);
        if (m.index != 0) state.SkipWithError("no near miss");
        benchmark::DoNotOptimize(m);
      });
}
BENCHMARK(closest_image_delta_60x30)->Unit(benchmark::kMillisecond);

void closest_text_full(benchmark::State& state) {
  Dictionary d;
  d.put(word_glyph(77));
  near_miss_against_search(
      state,
      [&] {
        FindResult r = find_text(game_sized_frame().view(), kGameFull, d, "推荐升级", "ff8888-000000", 0.9);
        if (r.found()) state.SkipWithError("found an absent text");
        benchmark::DoNotOptimize(r);
      },
      [&] {
        TextNearMiss m = closest_text(game_sized_frame().view(), kGameFull, d, "推荐升级", "ff8888-000000");
        if (!m.valid) state.SkipWithError("no near miss");
        benchmark::DoNotOptimize(m);
      });
}
BENCHMARK(closest_text_full)->Unit(benchmark::kMillisecond);

void closest_text_v2_full(benchmark::State& state) {
  Dictionary d;
  d.put(word_glyph_v2(77));
  near_miss_against_search(
      state,
      [&] {
        FindResult r = find_text(game_sized_frame().view(), kGameFull, d, "推荐升级", "ff8888-000000", 0.9);
        if (r.found()) state.SkipWithError("found an absent text");
        benchmark::DoNotOptimize(r);
      },
      [&] {
        TextNearMiss m = closest_text(game_sized_frame().view(), kGameFull, d, "推荐升级", "ff8888-000000");
        if (!m.valid) state.SkipWithError("no near miss");
        benchmark::DoNotOptimize(m);
      });
}
BENCHMARK(closest_text_v2_full)->Unit(benchmark::kMillisecond);

#ifdef VXMR_HAVE_OPENCV
// The same absent search by squared differences over all positions (one
// thread, as one of our searches uses one).
void opencv_sqdiff_60x30(benchmark::State& state) {
  cv::setNumThreads(1);
  const Image& f = frame();
  const Image t = button(7);
  cv::Mat fb(f.height(), f.width(), CV_8UC4, const_cast<std::uint8_t*>(f.bytes()));
  cv::Mat tb(t.height(), t.width(), CV_8UC4, const_cast<std::uint8_t*>(t.bytes()));
  cv::Mat f3, t3, result;
  cv::cvtColor(fb, f3, cv::COLOR_BGRA2BGR);
  cv::cvtColor(tb, t3, cv::COLOR_BGRA2BGR);
  const double per = timed_against_floor(state, [&] {
    cv::matchTemplate(f3, t3, result, cv::TM_SQDIFF);
    double lo;
    cv::Point at;
    cv::minMaxLoc(result, &lo, nullptr, &at, nullptr);
    benchmark::DoNotOptimize(at);
  });
  // Ours ran earlier in this process (benchmarks run in the order listed).
  if (ours_absent_seconds() > 0) state.counters["x_ours"] = per / ours_absent_seconds();
}
BENCHMARK(opencv_sqdiff_60x30)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
}  // namespace vxmr::scan::bench

namespace vxmr::scan::bench {
namespace {

// The game zoomed to 125 % as a browser shows it (bilinear), and brought
// back to its own size as the assistant does once per capture. The search
// on the brought-back frame is timed against a copy of the zoomed frame,
// the one the window gives: compare its x_floor with find_image_present_60x30's
// and find_image_list4_absent's.
constexpr double kZoom = 1.25;

const Image& zoomed(const Image& f, double zoom = kZoom) {
  static std::map<std::pair<const Image*, double>, std::unique_ptr<sim::ZoomedView>> views;
  auto& v = views[{&f, zoom}];
  if (!v) v = std::make_unique<sim::ZoomedView>(f.width(), f.height(), zoom, sim::ZoomFilter::Smooth);
  return v->show(f);
}

// A frame zoomed and brought back, as the assistant searches it.
struct BroughtBack {
  GameScale scale;
  Image image;
  explicit BroughtBack(const Image& shown, double zoom = kZoom) : scale(shown.width(), shown.height(), zoom) {
    scale.bring_back(shown.view(), image);
  }
};

void bring_back_125(benchmark::State& state) {
  const Image& shown = zoomed(frame_with_button());
  const GameScale scale(shown.width(), shown.height(), kZoom);
  Image back;
  timed_against_floor(
      state, [&] { benchmark::DoNotOptimize(scale.bring_back(shown.view(), back)); }, shown);
}
BENCHMARK(bring_back_125)->Unit(benchmark::kMicrosecond);

void find_image_present_60x30_at125(benchmark::State& state) {
  const Image& shown = zoomed(frame_with_button());
  const BroughtBack back(shown);
  const auto t = prepare_image(button(7));
  const PreparedImage* list[] = {t.get()};
  timed_against_floor(
      state,
      [&] {
        FindResult r = find_image(back.image.view(), kFull, list, std::nullopt, 0.9, back.scale.spread());
        if (!r.found() || std::abs(r.x - 900) > 1 || std::abs(r.y - 560) > 1) state.SkipWithError("missed the button");
        benchmark::DoNotOptimize(r);
      },
      shown);
}
BENCHMARK(find_image_present_60x30_at125)->Unit(benchmark::kMicrosecond);

void find_image_list4_absent_at125(benchmark::State& state) {
  const Image& shown = zoomed(frame());
  const BroughtBack back(shown);
  const auto held = four_buttons();
  std::vector<const PreparedImage*> list;
  for (const auto& h : held) list.push_back(h.get());
  timed_against_floor(
      state,
      [&] {
        FindResult r = find_image(back.image.view(), kFull, list, std::nullopt, 0.9, back.scale.spread());
        if (r.found()) state.SkipWithError("found an absent button");
        benchmark::DoNotOptimize(r);
      },
      shown);
}
BENCHMARK(find_image_list4_absent_at125)->Unit(benchmark::kMicrosecond);

// The anti-aliased tracker at 90 %, where a text is judged at its own
// samples (each position by the pattern of its phase): against a copy of
// the zoomed frame, as at 125 %; compare x_floor with
// find_text_anti_aliased_*_quarter's.
constexpr double kBelowHundred = 0.9;
void find_text_anti_aliased_at90(benchmark::State& state, bool with_sought) {
  const AntiAliased& a = anti_aliased(with_sought);
  if (a.dict.size() == 0) return state.SkipWithError("no WenQuanYi Micro Hei to draw with");
  const Image& shown = zoomed(a.frame, kBelowHundred);
  const BroughtBack back(shown, kBelowHundred);
  timed_against_floor(
      state,
      [&] {
        FindResult r = find_text(back.image.view(), kRightQuarter, a.dict, kSought, *parse_colour_text("f0e060-202020"),
                                 0.9, back.scale.spread());
        if (r.found() != with_sought || (with_sought && (std::abs(r.x - a.x) > 1 || std::abs(r.y - a.y) > 1)))
          state.SkipWithError(with_sought ? "missed the text" : "found an absent text");
        benchmark::DoNotOptimize(r);
      },
      shown);
}
void find_text_anti_aliased_absent_at90(benchmark::State& state) { find_text_anti_aliased_at90(state, false); }
void find_text_anti_aliased_present_at90(benchmark::State& state) { find_text_anti_aliased_at90(state, true); }
BENCHMARK(find_text_anti_aliased_absent_at90)->Unit(benchmark::kMicrosecond);
BENCHMARK(find_text_anti_aliased_present_at90)->Unit(benchmark::kMicrosecond);

// The scale measured at binding: a 1000 x 650 game with the landmark on it,
// at 100 % (the first search settles it), at 67, 80, 90, 125 and 150 %.
void find_scale_at(benchmark::State& state, double zoom, bool recognised = true) {
  static const Image game = [] {
    Image g = game_frame(kGameW, kGameH);
    paste(g, button(7), 640, 600);
    return g;
  }();
  sim::ZoomedView view(kGameW, kGameH, zoom, sim::ZoomFilter::Smooth);
  const Image& shown = view.show(game);
  const auto t = prepare_image(button(7));
  const PreparedImage* list[] = {t.get()};
  for (auto _ : state) {
    const ScaleFit fit = find_scale(shown.view(), list, 0.9);
    if (recognised && (!fit.found || std::abs(fit.scale - zoom) > 1e-9)) state.SkipWithError("wrong scale");
    if (!recognised && fit.found) state.SkipWithError("a scale that cannot be searched was recognised");
    benchmark::DoNotOptimize(fit);
  }
}
void find_scale_100(benchmark::State& state) { find_scale_at(state, 1.0); }
void find_scale_125(benchmark::State& state) { find_scale_at(state, 1.25); }
void find_scale_150(benchmark::State& state) { find_scale_at(state, 1.5); }
void find_scale_67(benchmark::State& state) { find_scale_at(state, 0.67); }
void find_scale_80(benchmark::State& state) { find_scale_at(state, 0.8); }
void find_scale_90(benchmark::State& state) { find_scale_at(state, 0.9); }
// Between a browser's steps: the window's size says the scale.
void find_scale_68(benchmark::State& state) { find_scale_at(state, 0.68); }
void find_scale_137(benchmark::State& state) { find_scale_at(state, 1.37); }
// A start at a zoom that is not recognised measures how close the window's
// own scale and the likely ones came.
void find_scale_108_unrecognised(benchmark::State& state) { find_scale_at(state, 1.08, false); }
// A game of a size not seen before (1100 x 700) at 125 %: found among the
// likely scales and made exact.
void find_scale_125_new_size(benchmark::State& state) {
  static const Image game = [] {
    Image g = game_frame(1100, 700);
    paste(g, button(7), 640, 600);
    return g;
  }();
  sim::ZoomedView view(1100, 700, 1.25, sim::ZoomFilter::Smooth);
  const Image& shown = view.show(game);
  const auto t = prepare_image(button(7));
  const PreparedImage* list[] = {t.get()};
  for (auto _ : state) {
    const ScaleFit fit = find_scale(shown.view(), list, 0.9);
    if (!fit.found || std::abs(fit.scale - 1.25) > 1e-9) state.SkipWithError("wrong scale");
    benchmark::DoNotOptimize(fit);
  }
}
// The HUD covered (no landmark) at 100 % and at 125 %: what a start's
// thorough look costs when it finds nothing.
void find_scale_covered_at(benchmark::State& state, double zoom) {
  static const Image game = game_frame(kGameW, kGameH);
  sim::ZoomedView view(kGameW, kGameH, zoom, sim::ZoomFilter::Smooth);
  const Image& shown = view.show(game);
  const auto t = prepare_image(button(7));
  const PreparedImage* list[] = {t.get()};
  for (auto _ : state) {
    const ScaleFit fit = find_scale(shown.view(), list, 0.9);
    if (fit.found) state.SkipWithError("a landmark that is not there was found");
    benchmark::DoNotOptimize(fit);
  }
}
void find_scale_covered_100(benchmark::State& state) { find_scale_covered_at(state, 1.0); }
void find_scale_covered_125(benchmark::State& state) { find_scale_covered_at(state, 1.25); }
BENCHMARK(find_scale_100)->Unit(benchmark::kMillisecond);
BENCHMARK(find_scale_125)->Unit(benchmark::kMillisecond);
BENCHMARK(find_scale_150)->Unit(benchmark::kMillisecond);
BENCHMARK(find_scale_67)->Unit(benchmark::kMillisecond);
BENCHMARK(find_scale_80)->Unit(benchmark::kMillisecond);
BENCHMARK(find_scale_90)->Unit(benchmark::kMillisecond);
BENCHMARK(find_scale_68)->Unit(benchmark::kMillisecond);
BENCHMARK(find_scale_137)->Unit(benchmark::kMillisecond);
BENCHMARK(find_scale_108_unrecognised)->Unit(benchmark::kMillisecond);
BENCHMARK(find_scale_125_new_size)->Unit(benchmark::kMillisecond);
BENCHMARK(find_scale_covered_100)->Unit(benchmark::kMillisecond);
BENCHMARK(find_scale_covered_125)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vxmr::scan::bench

BENCHMARK_MAIN();
