// The in-process practice game shown zoomed, as the routine tests meet it:
// captures at the window's size, clicks and the pointer mapped back to the
// game's own pixels, and nothing changed at 100 % on an unscaled display.
#include <gtest/gtest.h>

#include <string>

#include "engine/screen/input.h"
#include "tests/support/sim_platform.h"

namespace vxmr::testing {
namespace {

sim::Scenario scenario(const std::string& zoom) {
  std::string error;
  auto sc = sim::parse_scenario("look plain\nworld still\n" + zoom + "\ndaily at=0 steps=shiyong\n", &error);
  EXPECT_TRUE(sc) << error;
  return sc.value_or(sim::Scenario{});
}

std::intptr_t lparam(int x, int y) { return std::intptr_t((std::uint32_t(y) << 16) | std::uint16_t(x)); }

sim::ElementBox element(SimPlatform& sim, const std::string& name) {
  auto locked = sim.lock();
  for (const auto& e : locked.world.visible_elements())
    if (e.name == name) return e;
  ADD_FAILURE() << name << " is not on screen";
  return {};
}

// A click posted where the zoomed picture shows the quest button lands on it,
// and the world logs the game's own point.
TEST(SimZoom, CapturesAndClicksAtEachScale) {
  struct Case {
    const char* zoom;
    int dpi, width, height;
  };
  const Case cases[] = {
      {"zoom 100", 96, 1000, 650},   {"zoom 125", 96, 1250, 813},       {"zoom 80", 96, 800, 520},
      {"zoom 150 sharp", 96, 1500, 975}, {"zoom 100", 144, 1500, 975}, {"zoom 125", 120, 1563, 1016},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zoom) + " at " + std::to_string(c.dpi) + " dpi");
    SimPlatform sim(scenario(c.zoom), c.dpi);
    scan::Image frame;
    ASSERT_TRUE(capture::gave_frame(sim.capture(SimPlatform::kGame, capture::CaptureMode::kScreen, frame)));
    EXPECT_EQ(frame.width(), c.width);
    EXPECT_EQ(frame.height(), c.height);

    const sim::ElementBox renwu = element(sim, "renwu");
    const sim::Point centre{renwu.rect.x + renwu.rect.w / 2, renwu.rect.y + renwu.rect.h / 2};
    const sim::Point at = sim.view().to_window(centre.x, centre.y);
    sim.post_message(SimPlatform::kGame, engine::kWmMouseMove, 2, lparam(at.x, at.y));
    sim.post_message(SimPlatform::kGame, engine::kWmLButtonDown, 1, lparam(at.x, at.y));
    sim.post_message(SimPlatform::kGame, engine::kWmLButtonUp, 0, lparam(at.x, at.y));
    const auto trace = sim.raw_trace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back().target, "renwu");
    EXPECT_EQ(trace.back().x, at.x);
    // Shrunk, two game pixels share a window pixel: the click lands on one of them.
    const int slack = c.width < 1000 ? 1 : 0;
    EXPECT_NEAR(trace.back().game_x, centre.x, slack);
    EXPECT_NEAR(trace.back().game_y, centre.y, slack);
    auto locked = sim.lock();
    const sim::Event* click = nullptr;
    for (const auto& e : locked.log.events())
      if (e.name == "click") click = &e;
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->number("x"), trace.back().game_x);
    EXPECT_EQ(click->number("y"), trace.back().game_y);
  }
}

// Sharp shows the game's pixels; the pointer is over the game exactly where
// the zoomed window is.
TEST(SimZoom, SharpPictureAndPointer) {
  SimPlatform sim(scenario("zoom 150 sharp"));
  scan::Image shown;
  ASSERT_TRUE(capture::gave_frame(sim.capture(SimPlatform::kGame, capture::CaptureMode::kScreen, shown)));
  scan::Image game;
  {
    auto locked = sim.lock();
    game = locked.world.frame();
  }
  for (int y = 0; y < shown.height(); y += 7)
    for (int x = 0; x < shown.width(); x += 5) {
      const sim::Point g = sim.view().to_game(x, y);
      ASSERT_EQ(shown.at(x, y), game.at(g.x, g.y)) << x << "," << y;
    }
  sim.set_cursor_pos(1499, 974);
  EXPECT_EQ(sim.window_under_cursor(), SimPlatform::kGame);
  EXPECT_EQ(sim.raw_trace().back().game_x, 999);
  sim.set_cursor_pos(1500, 10);
  EXPECT_EQ(sim.window_under_cursor(), SimPlatform::kDesktop);
}

// At 100 % on 96 DPI a capture is the world's frame, pixel for pixel.
TEST(SimZoom, HundredPercentCapturesTheWorldAsItIs) {
  SimPlatform sim(scenario(""));
  scan::Image shown;
  ASSERT_TRUE(capture::gave_frame(sim.capture(SimPlatform::kGame, capture::CaptureMode::kScreen, shown)));
  auto locked = sim.lock();
  EXPECT_TRUE(shown == locked.world.frame());
}

}  // namespace
}  // namespace vxmr::testing
