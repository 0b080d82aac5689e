// Search speed against the memory floor (one copy of the frame) and, when
// OpenCV is installed, against its template matching on the same inputs.
// Compare the figures of one run; the ratios are what matter.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "game_frame.h"
#include "scan/image_search.h"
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

void floor_copy_frame(benchmark::State& state) {
  const Image& f = frame();
  std::vector<std::uint8_t> dst(f.byte_size());
  for (auto _ : state) {
    std::memcpy(dst.data(), f.bytes(), f.byte_size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(floor_copy_frame)->Unit(benchmark::kMicrosecond);

void find_image_absent_60x30(benchmark::State& state) {
  const auto t = prepare_image(button(7));
  const PreparedImage* list[] = {t.get()};
  for (auto _ : state) {
    FindResult r = find_image(frame().view(), kFull, list, "", 0.9);
    if (r.found()) state.SkipWithError("found an absent button");
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(find_image_absent_60x30)->Unit(benchmark::kMicrosecond);

void find_image_present_60x30(benchmark::State& state) {
  const auto t = prepare_image(button(7));
  const PreparedImage* list[] = {t.get()};
  for (auto _ : state) {
    FindResult r = find_image(frame_with_button().view(), kFull, list, "", 0.9);
    if (r != FindResult{0, 900, 560}) state.SkipWithError("missed the button");
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(find_image_present_60x30)->Unit(benchmark::kMicrosecond);

void find_image_list4_absent(benchmark::State& state) {
  std::vector<std::shared_ptr<const PreparedImage>> held;
  std::vector<const PreparedImage*> list;
  for (unsigned s : {7u, 8u, 9u, 10u}) {
    held.push_back(prepare_image(button(s)));
    list.push_back(held.back().get());
  }
  for (auto _ : state) {
    FindResult r = find_image(frame().view(), kFull, list, "", 0.9);
    if (r.found()) state.SkipWithError("found an absent button");
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(find_image_list4_absent)->Unit(benchmark::kMicrosecond);

void find_text_absent_quarter(benchmark::State& state) {
  Dictionary d;
  d.put(word_glyph(77));
  for (auto _ : state) {
    FindResult r = find_text(frame().view(), kRightQuarter, d, "推荐升级", "ff8888-000000", 0.9);
    if (r.found()) state.SkipWithError("found an absent text");
    benchmark::DoNotOptimize(r);
  }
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
  for (auto _ : state) {
    FindResult r = find_text(f.view(), kRightQuarter, d, "推荐升级", "ff8888-000000", 0.9);
    if (r != FindResult{0, 1100, 500}) state.SkipWithError("missed the text");
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(find_text_present_quarter)->Unit(benchmark::kMicrosecond);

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
  for (auto _ : state) {
    cv::matchTemplate(f3, t3, result, cv::TM_SQDIFF);
    double lo;
    cv::Point at;
    cv::minMaxLoc(result, &lo, nullptr, &at, nullptr);
    benchmark::DoNotOptimize(at);
  }
}
BENCHMARK(opencv_sqdiff_60x30)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
}  // namespace vxmr::scan::bench

BENCHMARK_MAIN();
