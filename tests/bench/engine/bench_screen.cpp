// A search through the game view (engine/screen/game_view.h) against the
// same search made directly on the frame: what sharing frames costs and
// saves. Counter x_direct: the time per search over the direct search's,
// timed just before it in the same run.
//   screen_new_frame    every search on a new capture of changed pixels:
//                       copy, region hash and the search itself
//   screen_memo         every search on a new capture of the same pixels:
//                       copy and region hash, the answer from the memo
//   screen_shared_frame searches within one game frame: no capture at all
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/clock.h"
#include "engine/screen/game_view.h"
#include "engine/screen/platform.h"
#include "game_frame.h"
#include "scan/dictionary.h"
#include "scan/text_search.h"
#include "tests/support/hand_clock.h"

namespace vxmr::engine::bench {
namespace {

using scan::bench::game_frame;
using scan::bench::word_glyph;

constexpr int kGameW = 1000, kGameH = 650;
constexpr WindowHandle kGame = 0x42;
constexpr scan::ColourTarget kMarker{0xff8888, 0x000000};

// A game window whose frame is a game-like picture; `changing` alters one
// pixel of the tracker at every capture, as a game that draws.
class FramePlatform final : public Platform {
 public:
  scan::Image frame = game_frame(kGameW, kGameH);
  bool changing = false;
  std::uint32_t tick = 0;

  WindowHandle window_under_cursor() override { return kGame; }
  WindowHandle root_owner(WindowHandle w) override { return w; }
  void move_window(WindowHandle, int, int, int, int, bool) override {}
  capture::Captured capture(WindowHandle, capture::CaptureMode, scan::Image& out) override {
    if (changing) frame.set(kGameW - 1, kGameH - 1, scan::argb(std::uint8_t(++tick), 0, 0));
    out = frame;
    return capture::Captured::kFromWindow;
  }
  WindowHandle desktop_window() override { return 0; }
  void post_message(WindowHandle, unsigned, std::uintptr_t, std::intptr_t) override {}
  bool client_origin(WindowHandle, int&, int&) override { return false; }
  void set_cursor_pos(int, int) override {}
};

using testing::HandClock;  // a frame stays current until its time is moved

struct Setup {
  FramePlatform platform;
  HandClock clock;
  Platform* previous_platform = set_platform(&platform);
  Clock* previous_clock = set_clock(&clock);
  scan::Dictionary dictionary;
  GameView view;

  std::filesystem::path dictionary_file =
      std::filesystem::temp_directory_path() / ("vxmr_bench_screen_" + std::to_string(::getpid()) + ".txt");

  // The same dictionary for the game view, by way of a file as at start.
  Setup() {
    dictionary.put(word_glyph(77));
    std::ofstream(dictionary_file, std::ios::binary) << scan::format_dictionary(dictionary);
    view.load_dictionary(dictionary_file.string());
    view.bind(kGame);
  }
  ~Setup() {
    std::filesystem::remove(dictionary_file);
    set_clock(previous_clock);
    set_platform(previous_platform);
  }
};

using Clock_ = std::chrono::steady_clock;

// Seconds per direct search of the tracker on the frame, measured now.
double direct_seconds(const scan::Image& frame, const scan::Dictionary& d) {
  constexpr int kSearches = 100;
  const scan::Region tracker = SearchArea::kRightQuarter.in_frame(kGameW, kGameH);
  const auto start = Clock_::now();
  for (int i = 0; i < kSearches; ++i)
    benchmark::DoNotOptimize(scan::find_text(frame.view(), tracker, d, "推荐升级", kMarker, 0.9));
  return std::chrono::duration<double>(Clock_::now() - start).count() / kSearches;
}

// Both search the tracker for a text that is not there, so both look at
// every position.
template <class Before>
void through_the_view(benchmark::State& state, Setup& s, Before before_each) {
  const double direct = direct_seconds(s.platform.frame, s.dictionary);
  const auto start = Clock_::now();
  for (auto _ : state) {
    before_each();
    benchmark::DoNotOptimize(s.view.locate_text(SearchArea::kRightQuarter, "推荐升级", kMarker, 0.9));
  }
  const double per = state.iterations() ? std::chrono::duration<double>(Clock_::now() - start).count() /
                                              double(state.iterations())
                                        : 0;
  state.counters["x_direct"] = direct > 0 ? per / direct : 0;
}

void screen_new_frame(benchmark::State& state) {
  Setup s;
  s.platform.changing = true;
  through_the_view(state, s, [&] { s.clock.now += kGameFrameMs; });
}
BENCHMARK(screen_new_frame)->Unit(benchmark::kMicrosecond);

void screen_memo(benchmark::State& state) {
  Setup s;
  through_the_view(state, s, [&] { s.clock.now += kGameFrameMs; });
}
BENCHMARK(screen_memo)->Unit(benchmark::kMicrosecond);

void screen_shared_frame(benchmark::State& state) {
  Setup s;
  through_the_view(state, s, [] {});
}
BENCHMARK(screen_shared_frame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vxmr::engine::bench

BENCHMARK_MAIN();
