#include "engine/screen/game_view.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <filesystem>
#include <random>

#include "base/run_log.h"
#include "engine/screen/input.h"
#include "scan/bmp.h"
#include "tests/support/fake_platform.h"
#include "tests/support/hand_clock.h"
#include "tests/support/text_searches.h"
#include "tests/support/virtual_clock.h"

namespace vxmr::engine {
namespace {

using testing::FakePlatform;
using testing::find_image;
using testing::find_text;

// Each capture mode binds; the mode is what the captures are asked for.
TEST(GameView, BindsInEveryCaptureModeAndCapturesInIt) {
  FakePlatform fake;
  std::vector<capture::CaptureMode> asked;
  fake.draw = [&](WindowHandle, capture::CaptureMode mode, scan::Image&) {
    asked.push_back(mode);
    return false;
  };
  testing::ScopedPlatform scope(&fake);
  GameView p;
  const capture::CaptureMode modes[] = {capture::CaptureMode::kBackground, capture::CaptureMode::kWindowDc,
                                     capture::CaptureMode::kScreen};
  for (capture::CaptureMode mode : modes) {
    EXPECT_TRUE(p.bind(0x42, mode)) << int(mode);
    EXPECT_EQ(p.window(), WindowHandle(0x42));
    p.fresh_area_signature({0, 0, 10, 10});
  }
  EXPECT_EQ(asked, std::vector<capture::CaptureMode>(std::begin(modes), std::end(modes)));
  EXPECT_FALSE(p.bind(0)) << "window 0 is no binding";
  EXPECT_EQ(p.window(), WindowHandle(0));
}

TEST(GameView, FindsNothingWithoutABindingOrAFrame) {
  FakePlatform fake;
  testing::ScopedPlatform scope(&fake);
  GameView p;
  EXPECT_EQ(find_image(p, 0, 0, 100, 100, "a.bmp", "", 0.9), "-1|-1|-1");
  EXPECT_EQ(fake.captures, 0);  // nothing bound: nothing captured

  p.bind(0x42);
  EXPECT_EQ(find_text(p, 0, 0, 100, 100, "日", "ff8888-000000", 0.9), "-1|-1|-1");  // capture refused
  EXPECT_EQ(fake.captures, 1);

  p.unbind();
  EXPECT_EQ(find_text(p, 0, 0, 100, 100, "日", "ff8888-000000", 0.9), "-1|-1|-1");
  EXPECT_EQ(fake.captures, 1);
}

// A search captures only its region; what it reports is what a search of
// the whole window reports, in window coordinates, wherever the region lies.
TEST(GameView, SearchOfACapturedAreaReportsWhatTheWholeWindowShows) {
  const auto dir = std::filesystem::temp_directory_path() / ("vxmr_game_view_area_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  scan::Image mark(10, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) mark.set(x, y, (x + y) % 3 ? 0xff20c040u : 0xfff0f0f0u);
  ASSERT_EQ(scan::write_bmp_file(dir / "mark.bmp", mark.view()), "");

  scan::Image window(120, 80);
  window.fill(0xff303030u);
  for (auto [px, py] : {std::pair{3, 2}, {50, 40}, {110, 72}}) {
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 10; ++x) window.set(px + x, py + y, mark.at(x, y));
  }
  FakePlatform fake;
  fake.draw = [&](WindowHandle, capture::CaptureMode, scan::Image& f) {
    f = window;
    return true;
  };
  testing::ScopedPlatform scope(&fake);
  GameView p;
  p.set_resource_path(dir.string());
  p.bind(0x42);
  scan::Scanner whole;
  whole.set_resource_path(dir.string());

  const scan::Region regions[] = {
      {0, 0, 120, 80},       {40, 30, 200, 200},  {-15, -20, 15, 12},   {95, 65, 120, 80},  {105, 70, 121, 81},
      {0, 0, 12, 10},        {4, 2, 120, 80},     {200, 0, 300, 80},    {60, 0, 40, 80},    {0, -90, 120, -10},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
  };
  for (const scan::Region& r : regions) {
    SCOPED_TRACE(::testing::Message() << "(" << r.x1 << "," << r.y1 << "," << r.x2 << "," << r.y2 << ")");
    EXPECT_EQ(find_image(p, r.x1, r.y1, r.x2, r.y2, "mark.bmp", "", 0.9),
              scan::format_find_result(whole.find_image(window.view(), r, "mark.bmp", "", 0.9)));
  }
  EXPECT_EQ(find_image(p, 40, 30, 200, 200, "mark.bmp", "", 0.9), "0|50|40");
  EXPECT_EQ(find_image(p, 105, 70, 121, 81, "mark.bmp", "", 0.9), "0|110|72");
  std::filesystem::remove_all(dir);
}

using testing::HandClock;

// One capture serves the searches made within a frame of the game; a click,
// a cursor move or the next frame's time asks for a new one. A search of a
// region that shows what it showed on one of its last runs answers from
// memory, and its answer is the search's own.
TEST(GameView, SearchesShareAFrameUntilTheGameMayHaveChanged) {
  FakePlatform fake;
  scan::Image window(120, 80);
  window.fill(0xff303030u);
  fake.draw = [&](WindowHandle, capture::CaptureMode, scan::Image& f) {
    f = window;
    return true;
  };
  testing::ScopedPlatform scope(&fake);
  HandClock clock;
  testing::ScopedClock clock_scope(&clock);
  GameView p;
  p.bind(0x42);

  auto search = [&] { return find_text(p, 0, 0, 120, 80, "日", "ff8888-000000", 0.9); };
  struct Step {
    const char* what;
    std::function<void()> then;
    int captures;  // in all, after the step's search
  } steps[] = {
      {"first search", [] {}, 1},
      {"same frame", [] {}, 1},
      {"still within the frame", [&] { clock.now += kGameFrameMs - 1; }, 1},
      {"the next frame", [&] { clock.now += 1; }, 2},
      {"after a click", [&] { post_click(0x42, 5, 5); }, 3},
      {"after a cursor move", [&] { move_cursor_to(0, 5, 5); }, 4},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.then();
    EXPECT_EQ(search(), "-1|-1|-1");
    EXPECT_EQ(fake.captures, s.captures);
  }
  // Six searches of unchanged pixels: the first one searched, every later one
  // answered from memory.
  EXPECT_EQ(p.searches_skipped(), 5u);
  window.set(60, 40, 0xffff0000u);  // the game draws something
  clock.now += kGameFrameMs;
  EXPECT_EQ(search(), "-1|-1|-1");
  EXPECT_EQ(p.searches_skipped(), 5u) << "a changed region is searched";
  window.set(60, 40, 0xff303030u);  // and takes it away again (a panel closed)
  clock.now += kGameFrameMs;
  EXPECT_EQ(search(), "-1|-1|-1");
  EXPECT_EQ(p.searches_skipped(), 6u) << "a face the region showed before is answered from memory";
}

// A reference file replaced on disk while the game shows the same pixels:
// the next search after the cache's recheck (none here) answers for the new
// file, not from the memo of the old one; and back again.
// What the screen shows of the game is asked as frames are captured (not at
// every capture), and each change is told once: a part cut off, more or less
// of it, the whole again; a new window starts from the whole.
TEST(GameView, APartOfTheGameTheScreenCannotShowIsToldOnceEachTimeItChanges) {
  FakePlatform fake;
  engine::OnScreen now{1250, 813};
  fake.shown = [&](WindowHandle) { return std::optional<engine::OnScreen>(now); };
  fake.draw = [](WindowHandle, capture::CaptureMode, scan::Image& f) {
    f = scan::Image(1250, 813);
    return true;
  };
  testing::ScopedPlatform scope(&fake);
  HandClock clock;
  testing::ScopedClock clock_scope(&clock);
  std::vector<std::string> lines, balloons;
  set_run_log_sink([&](std::string_view, std::string_view line) {
    if (line.rfind("screen: ", 0) == 0) lines.emplace_back(line);
  });
  set_visibility_notice([&](const std::string& text) { balloons.push_back(text); });
  GameView p;
  p.bind(0x42);
  const auto look = [&](std::int64_t after_ms) {
    clock.now += after_ms;
    p.fresh_area_signature({0, 0, 10, 10});
  };
  const std::string right130 = "screen: the game cannot be seen whole: the right 130 of 1250 px lie outside";
  struct Step {
    const char* what;
    std::function<void()> change;
    std::int64_t after_ms;
    std::vector<std::string> told;  // the start of each new line
  } steps[] = {
      {"whole at first: nothing to say", [] {}, 0, {}},
      {"the docked browser's first pixels past the screen's left edge are no part hidden",
       [&] { now.hidden_left = engine::kDockedPastLeftEdge; }, 2000, {}},
      {"cut off on the right, asked again within the pause", [&] { now.hidden_right = 130; }, 500, {}},
      {"asked once the pause is over", [] {}, 1500, {right130}},
      {"unchanged", [] {}, 2000, {}},
      {"the bottom too", [&] { now.hidden_bottom = 40; }, 2000,
       {"screen: the game cannot be seen whole: the right 130 of 1250 px and the bottom 40 of 813 px lie outside"}},
      {"whole again", [&] { now = {1250, 813}; }, 2000, {"screen: the game can be seen whole again"}},
      {"cut off again", [&] { now.hidden_right = 130; }, 2000, {right130}},
  };
  for (const Step& s : steps) {
    lines.clear();
    s.change();
    look(s.after_ms);
    ASSERT_EQ(lines.size(), s.told.size()) << s.what;
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].rfind(s.told[i], 0), 0u) << s.what << ": " << lines[i];
  }
  EXPECT_EQ(balloons.size(), 2u) << "a balloon each time the game stops being whole";
  ASSERT_FALSE(balloons.empty());
  EXPECT_NE(balloons[0].find("the right 130 of 1250 px"), std::string::npos) << balloons[0];

  lines.clear();
  p.bind(0x43);  // a new window, cut off as the last one was: it is told anew
  look(0);
  EXPECT_EQ(lines.size(), 1u);
  set_run_log_sink({});
  set_visibility_notice({});
}

TEST(GameView, AReplacedReferenceIsSearchedAgainOverTheSamePixels) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("vxmr_plugin_replaced_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  auto mark = [](int w, scan::Argb ink) {
    scan::Image m(w, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < w; ++x) m.set(x, y, (x + y) % 3 ? ink : 0xfff0f0f0u);
    return m;
  };
  const scan::Image shown = mark(10, 0xff20c040u), other = mark(12, 0xffc02040u);
  scan::Image window(120, 80);
  window.fill(0xff303030u);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) window.set(50 + x, 40 + y, shown.at(x, y));
  FakePlatform fake;
  fake.draw = [&](WindowHandle, capture::CaptureMode, scan::Image& f) {
    f = window;
    return true;
  };
  testing::ScopedPlatform scope(&fake);
  HandClock clock;
  testing::ScopedClock clock_scope(&clock);
  GameView p(std::chrono::milliseconds(0));  // every search looks at the file
  p.set_resource_path(dir.string());
  p.bind(0x42);

  const struct {
    const scan::Image* file;
    const char* found;
  } steps[] = {{&shown, "0|50|40"}, {&other, "-1|-1|-1"}, {&shown, "0|50|40"}};
  for (const auto& step : steps) {
    ASSERT_EQ(scan::write_bmp_file(dir / "mark.bmp", step.file->view()), "");
    for (int again = 0; again < 2; ++again) {
      clock.now += kGameFrameMs;  // the game's next frame, with the same pixels
      EXPECT_EQ(find_image(p, 0, 0, 120, 80, "mark.bmp", "", 0.9), step.found) << step.file->width() << " px wide";
    }
  }
  EXPECT_GE(p.searches_skipped(), 3u) << "an unchanged reference over the same pixels still answers from memory";
  std::filesystem::remove_all(dir);
}

// Each kind of look at the scale is paced by its own last cost: a thorough
// sweep that took long holds off only the next sweep, never the cheap look
// that takes up a landmark showing again.
TEST(ScaleLooks, EachKindIsPacedByItsOwnCost) {
  ScaleLooks looks;
  struct Step {
    ScaleLook made;  // kNone: only asked
    std::int64_t at, cost;
    ScaleLook due_then;  // what is due at `at` after it
  } steps[] = {
      {ScaleLook::kNone, 0, 0, ScaleLook::kThorough},         // a new binding
      {ScaleLook::kThorough, 0, 2200, ScaleLook::kNone},      // a sweep of 2.2 s found nothing
      {ScaleLook::kNone, 1999, 0, ScaleLook::kNone},
      {ScaleLook::kNone, 2000, 0, ScaleLook::kLikely},        // not 44 s later
      {ScaleLook::kLikely, 2000, 300, ScaleLook::kNone},      // a likely look of 0.3 s
      {ScaleLook::kNone, 7999, 0, ScaleLook::kNone},
      {ScaleLook::kNone, 8000, 0, ScaleLook::kLikely},        // 20 times its own cost
      {ScaleLook::kLikely, 8000, 10, ScaleLook::kNone},
      {ScaleLook::kNone, 10000, 0, ScaleLook::kLikely},       // never sooner than 2 s
      {ScaleLook::kNone, 43999, 0, ScaleLook::kLikely},
      {ScaleLook::kNone, 60000, 0, ScaleLook::kThorough},     // a sweep: never sooner than a minute
      {ScaleLook::kThorough, 60000, 4000, ScaleLook::kNone},  // a sweep of 4 s
      {ScaleLook::kNone, 139999, 0, ScaleLook::kLikely},
      {ScaleLook::kNone, 140000, 0, ScaleLook::kThorough},    // 20 times its own cost
  };
  for (const Step& s : steps) {
    if (s.made != ScaleLook::kNone) looks.looked(s.made, s.at, s.cost);
    EXPECT_EQ(looks.due(s.at), s.due_then) << "at " << s.at;
  }
  looks.restart();
  EXPECT_EQ(looks.due(140000), ScaleLook::kThorough) << "a new window size";
}

// A click on a found reference's top-left corner lands inside the reference
// at every zoom, however the browser maps the pointer back to the game: by
// dividing the pixel's position by the zoom, or from its centre.
TEST(CornerClicks, LandInsideTheReferenceAtEveryZoom) {
  constexpr int kInset = GameView::kCornerInset;
  for (int percent = 67; percent <= 200; ++percent) {
    const double s = percent / 100.0;
    const scan::GameScale gs(int(std::lround(1000 * s)), int(std::lround(650 * s)), s);
    const double per = double(gs.game_width()) / gs.window_width();  // game pixels per window pixel
    for (int g = 0; g < 200; ++g) {
      const int w = gs.window_x(g + kInset);
      for (double at : {double(w), w + 0.5}) {
        const int reached = int(std::floor(at * per));
        ASSERT_TRUE(reached >= g && reached <= g + 2 * kInset)
            << percent << " %: corner " << g << ", window pixel " << w << ", reached " << reached;
      }
    }
  }
}

}  // namespace
}  // namespace vxmr::engine
