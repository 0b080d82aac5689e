#include "engine/screen/binding.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/screen/game_screen.h"
#include "engine/screen/game_view.h"
#include "engine/screen/input.h"
#include "tests/support/fake_platform.h"
#include "tests/support/find_result_text.h"
#include "tests/support/text_searches.h"

namespace vxmr::engine {
namespace {

using testing::FakePlatform;
using testing::found_point;

// The regions of the searches made while it is installed.
class Regions : public SearchObserver {
 public:
  explicit Regions(GameView& view) : view_(view), previous_(view.set_search_observer(this)) {}
  ~Regions() override { view_.set_search_observer(previous_); }
  void searched(const SearchCall& call) override { seen.push_back({call.x1, call.y1, call.x2, call.y2}); }
  std::vector<std::array<int, 4>> seen;

 private:
  GameView& view_;
  SearchObserver* previous_;
};

// A 1280 x 1024 screen with a 40-pixel task bar, the browser docked left of
// the assistant.
EngineConfig docked_config() {
  EngineConfig config;
  config.resource_dir = "source";
  config.screen_width = 1280;
  config.screen_height = 1024;
  config.browser_place = {-20, 0, 1120, 984};
  return config;
}

TEST(Regions, QuestTrackerIsTheRightQuarter) {
  struct Case {
    int width, left;
  } cases[] = {{1001, 750}, {1000, 750}, {1003, 752}, {4, 3}, {1, 0}, {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(right_quarter_left(c.width), c.left) << c.width;
}

TEST(ImageSet, XpNamesGoBeforeTheExtensionOfEveryEntry) {
  using Files = std::vector<std::string>;
  EXPECT_EQ(reference_files({"renwu"}, true), Files{"renwu.bmp"});
  EXPECT_EQ(reference_files({"renwu"}, false), Files{"renwu_xp.bmp"});
  EXPECT_EQ(reference_files({"shiyong", "zhuangbei", "xianzailingqu", "querengenggai"}, false),
            (Files{"shiyong_xp.bmp", "zhuangbei_xp.bmp", "xianzailingqu_xp.bmp", "querengenggai_xp.bmp"}));
  EXPECT_TRUE(uses_plain_set(5));
  for (int code : {-1, 1, 2, 3, 4, 6}) EXPECT_FALSE(uses_plain_set(code)) << code;
}

TEST(FoundPoint, OnlyThreeIntegersAreAPoint) {
  struct Case {
    const char* result;
    std::optional<Point> want;
  } cases[] = {
      {"0|300|40", Point{300, 40}},
      {"2|-5|7", Point{-5, 7}},
      {"-1|-1|-1", std::nullopt},
      {"", std::nullopt},
      {"1|2", std::nullopt},
      {"1|2|3|4", std::nullopt},
      {"a|2|3", std::nullopt},
      {"0|2x|3", std::nullopt},
      {"0||3", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(found_point(c.result), c.want) << c.result;
}

TEST(BindingSequence, BindsTheWindowUnderTheGamePointAndDocksItsBrowser) {
  FakePlatform fake;
  testing::ScopedPlatform scope(&fake);
  constexpr WindowHandle kBrowser = 0x100, kGame = 0x200;
  fake.add_window(kBrowser, {{0, 0, 800, 600}});
  fake.add_window(kGame, {{8, 60, 1009, 710}, kBrowser});
  fake.window_at = [&](int x, int y) { return x == 500 && y == 500 ? kGame : WindowHandle(0); };
  // Frames of the window's outer size while it is there.
  bool gone = false;
  fake.draw = [&](WindowHandle w, capture::CaptureMode, scan::Image& f) {
    if (w != kGame || gone) return false;
    f = scan::Image(1001, 650);
    return true;
  };
  const std::uint64_t captures = game_view().captures();
  const auto browser = run_binding_sequence(docked_config());
  // The start, on the window's thread, neither captures nor measures: the
  // first search does, on the thread that makes it.
  EXPECT_EQ(game_view().captures(), captures);

  EXPECT_EQ(browser, kBrowser);
  EXPECT_EQ(fake.moves, (std::vector<FakePlatform::Move>{{kBrowser, -20, 0, 1120, 984}}));
  EXPECT_EQ(fake.cursor_moves, (std::vector<std::pair<int, int>>{{500, 500}, {1230, 924}}));
  EXPECT_EQ(game_view().window(), kGame);

  // The game's size is its frame's: 1001 x 650, the quest tracker from 750.
  Regions regions(game_view());
  const GameScreen screen(true);
  screen.find(ImageRef{{"x"}});
  screen.find(ImageRef{{"x"}, std::nullopt, SearchArea::kRightQuarter});
  // A window that is gone gives no frame: every search region is empty.
  gone = true;
  post_click(kGame, 1, 1);  // a frame from before a click is not shared after it
  screen.find(ImageRef{{"x"}});
  EXPECT_EQ(regions.seen, (std::vector<std::array<int, 4>>{{0, 0, 1001, 650}, {750, 0, 1001, 650}, {0, 0, 0, 0}}));
  game_view().release();
}

// Nothing, or the desktop, under the game point: nothing is bound and no
// browser is moved, so no search finds anything and no routine clicks.
TEST(BindingSequence, BindsNothingWhereThereIsNoGame) {
  for (WindowHandle under : {WindowHandle(0), FakePlatform::kDesktop}) {
    SCOPED_TRACE(under);
    FakePlatform fake;
    testing::ScopedPlatform scope(&fake);
    fake.window_at = [&](int, int) { return under; };
    EXPECT_EQ(run_binding_sequence(docked_config()), std::nullopt) << "no browser found";
    EXPECT_EQ(game_view().window(), 0u);
    EXPECT_TRUE(fake.moves.empty());
    EXPECT_EQ(fake.cursor_moves, (std::vector<std::pair<int, int>>{{500, 500}, {1230, 924}}));
    EXPECT_EQ(testing::find_image(game_view(), 0, 0, 100, 100, "x.bmp", "", 0.9), "-1|-1|-1");
    game_view().release();
  }
}

}  // namespace
}  // namespace vxmr::engine
