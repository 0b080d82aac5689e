// The routines against the practice game zoomed as a browser zooms it, and on
// a scaled display: the binding finds the scale and names it, and every
// activity is played as at 100 %; where no scale fits, nothing is clicked.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/outcomes.h"
#include "engine/routines/routines.h"
#include "engine/routines/upkeep.h"
#include "sim_trace.h"
#include "tests/support/log_lines.h"

namespace vxmr::testing {
namespace {

using engine::Outcome;

struct Activity {
  const char* label;
  const char* scenario;
  std::function<void()> routine;
  sim::Ms budget;
  std::vector<std::pair<Outcome, const char*>> outcomes;  // and the game's event each answers
  std::pair<const char*, int> all{"", 0};                 // an event every planned one of must happen
};

const std::vector<Activity>& activities() {
  static const std::vector<Activity> all = {
      {"daily quest", "daily at=0 steps=shiyong,zhuangbei,xianzailingqu,querengenggai\n", engine::daily_quest,
       60'000, {{Outcome::kQuestStep, "quest_step"}, {Outcome::kQuestFinished, "quest_done"}}},
      {"main quest", "main at=0 steps=wancheng,shiyong2,jixu,kaiqi\n", engine::main_quest, 60'000,
       {{Outcome::kQuestStep, "quest_step"}, {Outcome::kQuestFinished, "quest_done"}}},
      {"treasure hunt", "treasure at=0 ores=3\n", engine::treasure_hunt, 20 * 60'000,
       {{Outcome::kHuntJoined, "treasure_joined"}, {Outcome::kOreGathered, "ore_gathered"}}},
      {"upkeep", "death at=0\npotions at=0 windows=3\nskills at=0 upgrades=5\n",
       [] {
         for (int pass = 0; pass < 3; ++pass) engine::run_upkeep();
       },
       60'000,
       {{Outcome::kPotionsBought, "potions_bought"}, {Outcome::kRevived, "revived"},
        {Outcome::kSkillUpgraded, "skill_upgraded"}},
       {"skill_upgraded", 5}},
  };
  return all;
}

struct Zoom {
  const char* settings;  // scenario lines
  int dpi;
  const char* named;     // how the run log names the scale
  int os_code;           // 5: the plain image set, 2: the xp set
};
void PrintTo(const Zoom& z, std::ostream* os) {
  *os << z.settings << " at " << z.dpi << " dpi, code " << z.os_code;
}

class RoutinesAtZoom : public ::testing::TestWithParam<Zoom> {};

TEST_P(RoutinesAtZoom, EveryActivityIsPlayedAsAtHundredPercent) {
  const Zoom z = GetParam();
  const int os_code = z.os_code;
  {
    for (const Activity& a : activities()) {
      SCOPED_TRACE(a.label);
      LogLines log;
      engine::reset_day_counts();
      // Where the practice game shows the game once docked: below its title
      // and address bars and its page's header. At 67 % the game is under
      // the point the binding looks at only because of the header.
      SimGame game(std::string(z.settings) + "\n" + a.scenario, os_code, VXMR_SOURCE_DIR, z.dpi,
                   [](SimPlatform& p) { p.set_game_origin(-16, 115); });
      game.set_choice(engine::kUpgradeSkillsTick, true);
      game.run_for(a.budget, a.routine);
      EXPECT_EQ(log.starting(std::string("zoom: ") + z.named + " %"), 1);
      EXPECT_EQ(log.starting("zoom not recognised"), 0);
      const engine::DayCounts day = engine::day_counts();
      if (*a.all.first) {
        EXPECT_EQ(count(game.sim(), a.all.first), a.all.second) << a.all.first;
      }
      for (const auto& [kind, event] : a.outcomes) {
        EXPECT_GT(count(game.sim(), event), 0) << event;
        EXPECT_EQ(day.of(kind), std::uint64_t(count(game.sim(), event))) << event;
      }
    }
  }
}

// Zooms that are recognised (67 to 90 %, 110 % and from 116 %, scan/scale_finder.h),
// each image set at some; a scaled display multiplies the page's zoom. 170 %,
// a step of another browser, was taken for 175 % (the game's 971 x 631). Under the
// sanitizers a zoom of both sets costs two minutes: the table is the few
// that differ, and the confusion table of the searches covers every zoom.
INSTANTIATE_TEST_SUITE_P(
    Zooms, RoutinesAtZoom,
    ::testing::Values(Zoom{"zoom 67", 96, "67", 5}, Zoom{"zoom 80", 96, "80", 2}, Zoom{"zoom 90", 96, "90", 5}, Zoom{"zoom 90", 96, "90", 2}, Zoom{"zoom 110", 96, "110", 5}, Zoom{"zoom 125", 96, "125", 5}, Zoom{"zoom 125", 96, "125", 2}, Zoom{"zoom 175", 96, "175", 2},
                      Zoom{"zoom 170", 96, "170", 5},
                      Zoom{"zoom 200 sharp", 96, "200", 5}, Zoom{"", 144, "150", 2}),
    [](const auto& info) {
      std::string name;
      for (const char* c = info.param.settings; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      return (name.empty() ? std::string("page100") : name) + "_dpi" + std::to_string(info.param.dpi) +
             (info.param.os_code == 5 ? "_plain" : "_xp");
    });

// A zoom between the recognised ones: the binding names the best candidate,
// and nothing is clicked all the while the routine looks.
TEST(RoutinesAtZoomUnrecognised, AZoomInTheGapIsNotRecognisedAndNothingIsClicked) {
  for (const char* zoom : {"zoom 108"}) {
    SCOPED_TRACE(zoom);
    LogLines log;
    SimGame game(std::string(zoom) + "\ndaily at=0 steps=shiyong\n", 5, VXMR_SOURCE_DIR);
    game.run_for(30'000, engine::daily_quest);
    EXPECT_TRUE(only(game.trace(), Kind::kClick).empty());
    EXPECT_EQ(log.starting("zoom not recognised"), 1) << "said once";
    EXPECT_EQ(count(game.sim(), "quest_step"), 0);
  }
}

// A browser just placed beside the assistant whose game has not painted
// yet (its frames come from the screen): the start waits for the picture
// rather than measuring black, names the zoom, and the routine plays.
TEST(RoutinesAtZoomUnrecognised, AStartWaitsForTheGameToPaint) {
  LogLines log;
  SimGame game("zoom 110\ndaily at=0 steps=shiyong\n", 5, VXMR_SOURCE_DIR, sim::kUnscaledDpi,
               [](SimPlatform& p) { p.paint_late(p.now() + 600); });
  game.run_for(30'000, engine::daily_quest);
  EXPECT_EQ(log.starting("zoom not recognised"), 0);
  EXPECT_EQ(log.starting("zoom: 110 %"), 1);
  EXPECT_GT(count(game.sim(), "quest_step"), 0);
}

// A game at 125 % whose landmark the assistant cannot find, in a window
// whose size says no scale (a game of 1100 x 700): nothing is clicked, the
// run log says so once however often it looks again, and once the landmark
// is found the same routine plays.
TEST(RoutinesAtZoomUnrecognised, NothingIsClickedAndTheLogSaysSoOnce) {
  LogLines log;
  SimGame game("size 1100 700\nzoom 125\ndaily at=0 steps=shiyong\n", 5, VXMR_SOURCE_DIR);
  engine::game_view().set_landmarks({"huichengfuhuo.bmp"});  // the revive button: not on screen
  game.run_for(30'000, engine::daily_quest);
  EXPECT_TRUE(only(game.trace(), Kind::kClick).empty());
  EXPECT_EQ(log.starting("zoom not recognised"), 1);

  engine::game_view().set_landmarks({"bianqiang.bmp"});
  game.run_for(30'000, engine::daily_quest);
  EXPECT_EQ(log.starting("zoom: 125 %"), 1);
  EXPECT_GT(count(game.sim(), "quest_step"), 0);
}

}  // namespace
}  // namespace vxmr::testing
