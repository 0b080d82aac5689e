// A look that saw no frame of the game (the browser minimised, covered or
// hung for a while) concludes nothing: against the practice game's world,
// whose state goes on unseen, every outcome the routines tell while or after
// they were blind is true in the world when told, and a window left open
// unseen is closed once the game shows again. The game view counts the
// captures that gave no frame for the day and tells the run log how frames
// come.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/outcomes.h"
#include "engine/routines/routines.h"
#include "engine/routines/upkeep.h"
#include "sim_trace.h"
#include "tests/support/log_lines.h"

namespace vxmr::testing {
namespace {

using capture::Captured;

// Every line of the run log, and each outcome line checked against the world
// at the moment it is told (on the routine's thread, with no lock of the
// world held).
struct CheckedLog {
  std::mutex mu;
  std::vector<std::string> untrue;  // outcome lines the world contradicted when told
  int finished = 0;
  LogLines log;  // last: its sink goes before what it writes to

  explicit CheckedLog(SimPlatform& sim)
      : log([this, &sim](std::string_view line) {
          std::string why;
          if (line == "outcome: quest finished" && ++finished > count(sim, "quest_done"))
            why = "more quests finished than the world's quest_done";
          const auto open = open_windows(sim);
          if (line == "outcome: skill panel closed" && std::find(open.begin(), open.end(), "skill_panel") != open.end())
            why = "the world's skill panel is open";
          std::lock_guard lock(mu);
          if (!why.empty()) untrue.push_back(std::string(line) + ": " + why);
          return true;
        }) {}
  bool has(std::string_view line) const { return log.has(line); }
};

// A pass every five seconds, as the quest routines' cycles make them, until
// the budget ends it.
void upkeep_passes() {
  for (;;) {
    engine::run_upkeep();
    engine::pause_ms(5000);
  }
}

TEST(NotSeenInWorld, ALookWithoutAFrameConcludesNothingAndWhatWasLeftOpenIsClosedLater) {
  const struct {
    const char* label;
    const char* scenario;
    const char* blind_after;  // the world's event after which the browser cannot be seen
    int nth;
    Captured captured;        // how the captures go meanwhile
    sim::Ms blind_for;
    std::function<void()> routine;
    sim::Ms budget;
  } cases[] = {
      // Right after the first step: the marker's looks see nothing; the
      // quest is finished only when the world says so.
      {"daily quest, minimised", "travel 500\ndaily at=0 steps=shiyong,zhuangbei,xianzailingqu\n", "quest_step", 1,
       Captured::kHidden, 20'000, engine::daily_quest, 120'000},
      {"main quest, copies hung", "travel 500\nmain at=0 steps=wancheng,shiyong2,jixu\n", "quest_step", 1,
       Captured::kCopyHung, 20'000, engine::main_quest, 120'000},
      // After the last upgrade: the hint, the close and the heading unseen.
      {"skill panel, covered", "skills at=0 upgrades=2\n", "skill_upgraded", 2, Captured::kHidden, 3'000,
       upkeep_passes, 60'000},
      // After the purchase: the shop's three closes unseen.
      {"potion windows, window gone", "potions at=0 windows=3\n", "potions_bought", 1, Captured::kNoWindow, 4'000,
       upkeep_passes, 60'000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    engine::reset_day_counts();
    SimGame game(c.scenario, 5, VXMR_SOURCE_DIR);
    game.set_choice(engine::kUpgradeSkillsTick, true);
    CheckedLog log(game.sim());
    game.sim().blind_after(c.blind_after, c.nth, c.captured, c.blind_for);
    game.run_for(c.budget, c.routine);

    EXPECT_EQ(log.untrue, std::vector<std::string>());
    EXPECT_EQ(open_windows(game.sim()), std::vector<std::string>()) << "a window left open while unseen stays open";
    const engine::DayCounts day = engine::day_counts();
    EXPECT_EQ(day.of(engine::Outcome::kQuestFinished), std::uint64_t(count(game.sim(), "quest_done")));
    // The view counts what each capture gave, and says when frames stop and come back.
    EXPECT_GT(day.without_frame, 0u);
    EXPECT_TRUE(log.has(capture::captured_line(c.captured, capture::CaptureMode::kBackground)));
    EXPECT_TRUE(log.has(capture::captured_line(Captured::kFromWindow, capture::CaptureMode::kBackground)));
  }
}

}  // namespace
}  // namespace vxmr::testing
