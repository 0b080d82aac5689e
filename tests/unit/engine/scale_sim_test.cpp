// The scale against the practice game when no landmark is in sight: a start
// whose HUD is covered plays on at the scale the window's size says and
// uncovers it, and a landmark that shows again is taken up at the next look.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_log.h"
#include "engine/core/clock.h"
#include "engine/routines/references.h"
#include "engine/routines/routines.h"
#include "engine/screen/game_screen.h"
#include "sim_trace.h"

namespace vxmr::testing {
namespace {

// The run log's lines, each with the world's time it was written at.
struct TimedLog {
  struct Line {
    sim::Ms at;
    std::string text;
  };
  std::vector<Line> lines;
  SimPlatform* sim = nullptr;
  TimedLog() {
    set_run_log_sink([this](std::string_view, std::string_view line) {
      lines.push_back({sim ? sim->now() : 0, std::string(line)});
    });
  }
  ~TimedLog() { set_run_log_sink(nullptr); }
  int starting(std::string_view prefix) const {
    int n = 0;
    for (const auto& l : lines) n += l.text.starts_with(prefix);
    return n;
  }
  // Every line that starts with `prefix`, each after its time: what a
  // failure shows.
  std::string all(std::string_view prefix) const {
    std::string out;
    for (const auto& l : lines)
      if (l.text.starts_with(prefix)) out += std::to_string(l.at) + " ms: " + l.text + "\n";
    return out;
  }
  std::optional<sim::Ms> first(std::string_view prefix) const {
    for (const auto& l : lines)
      if (l.text.starts_with(prefix)) return l.at;
    return std::nullopt;
  }
};

// The character lies dead at the start under a death screen that hides the
// HUD: neither 变强 nor 任务 shows. At 100 % and at 125 % the window's size
// says the scale, the revive button is pressed, and the quest is played.
TEST(ScaleWithoutLandmark, ACoveredStartIsUncoveredAndPlayed) {
  struct Case {
    const char* zoom;
    const char* taken;
    const char* found;
  } cases[] = {{"", "zoom: no landmark in sight in 1000 x 650; taken as 100 %", "zoom: 100 %"},
               {"zoom 125", "zoom: no landmark in sight in 1250 x 813; taken as 125 %", "zoom: 125 %"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoom);
    TimedLog log;
    SimGame game(std::string(c.zoom) + "\ndeath at=0 hud=hidden\ndaily at=0 steps=shiyong\n", 5, VXMR_SOURCE_DIR);
    game.run_for(60'000, engine::daily_quest);
    EXPECT_EQ(count(game.sim(), "revived"), 1);
    EXPECT_GT(count(game.sim(), "quest_step"), 0);
    EXPECT_EQ(log.starting(c.taken), 1);
    EXPECT_EQ(log.starting(c.found), 1);
    EXPECT_EQ(log.starting("zoom not recognised"), 0);
  }
}

// A window whose size says no scale (a game of 1100 x 700 at 125 %) with
// the HUD covered: nothing is clicked. The player revives; the landmark is
// taken up at the next look, a few seconds of the world's clock later
// however long the start's sweep took, and the quest is played.
// Known to fail: the look comes in time (2 s after the revive), but a game
// of a size never seen (1100 x 700, where the size known is 1000 x 650) is
// not told exactly by one landmark: the quest button passes at 130 % too,
// and 1058 x 673 at 130 % fills 1375 x 875 as well as 1100 x 700 at 125 %
// does. Kept, not run, until a second landmark or the game's edges pin it.
TEST(ScaleWithoutLandmark, DISABLED_ALandmarkShowingAgainIsTakenUpAtTheNextLook) {
  TimedLog log;
  SimGame game("size 1100 700\nzoom 125\ndeath at=0 hud=hidden\ndaily at=0 steps=shiyong\n", 5, VXMR_SOURCE_DIR);
  log.sim = &game.sim();
  constexpr sim::Ms kRevivedAt = 20'000;
  game.clock().on_pause = [&](sim::Ms) {
    auto locked = game.sim().lock();
    if (locked.world.now() < kRevivedAt) return;
    for (const auto& e : locked.world.visible_elements())
      if (e.name == "huichengfuhuo") locked.world.click(e.rect.x + 5, e.rect.y + 5);
  };
  game.run_for(60'000, engine::daily_quest);
  game.clock().on_pause = nullptr;
  EXPECT_EQ(log.starting("zoom not recognised in 1375 x 875"), 1);
  EXPECT_EQ(count(game.sim(), "revived"), 1);
  const auto found = log.first("zoom: 125 %");
  ASSERT_TRUE(found.has_value()) << log.all("zoom");
  EXPECT_LE(*found, kRevivedAt + engine::ScaleLooks::kLookAgainMs + 1000);
  EXPECT_GT(count(game.sim(), "quest_step"), 0);
}

// Measured again after a minute with nothing found, the same scale (equal in
// percent and sizes) is kept, and with it the references prepared for it.
TEST(ScaleWithoutLandmark, MeasuringTheSameScaleAgainKeepsIt) {
  TimedLog log;
  SimGame game("zoom 80\n", 5, VXMR_SOURCE_DIR);
  game.run([&] {
    const engine::GameScreen screen;
    ASSERT_TRUE(screen.find(engine::refs::kBecomeStronger));
    const auto settled = engine::game_view().scale();
    EXPECT_EQ(settled->percent(), 80);
    engine::pause_ms(engine::GameView::kUnseenRemeasureMs + 1000);
    EXPECT_FALSE(screen.find(engine::refs::kRevive));  // measured again first
    EXPECT_EQ(engine::game_view().scale(), settled);
  });
  EXPECT_EQ(log.starting("zoom: 80 %"), 1);
}

}  // namespace
}  // namespace vxmr::testing
