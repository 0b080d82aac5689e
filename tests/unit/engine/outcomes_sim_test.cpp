// The outcome lines of each routine against the practice game's world: what
// the run log tells of a flow matches what the game's own log says happened.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "base/run_log.h"
#include "engine/outcomes.h"
#include "engine/routines/routines.h"
#include "engine/upkeep.h"
#include "sim_trace.h"

namespace vxmr::testing {
namespace {

using engine::Outcome;

struct OutcomeLines {
  std::mutex mu;
  std::vector<std::string> lines;
  OutcomeLines() {
    set_run_log_sink([this](std::string_view, std::string_view line) {
      std::lock_guard lock(mu);
      if (line.starts_with("outcome: ")) lines.emplace_back(line);
    });
  }
  ~OutcomeLines() { set_run_log_sink(nullptr); }
};

TEST(OutcomesInWorld, EachRoutineTellsWhatTheGameSaysHappened) {
  struct Expect {
    Outcome kind;
    const char* game_event;  // the game's event that the outcome answers
  };
  const struct {
    const char* label;
    std::string scenario;
    std::function<void()> routine;
    sim::Ms budget;
    std::vector<Expect> expect;
    std::vector<std::string> first_lines;
  } cases[] = {
      {"daily quest", "travel 500\ndaily at=0 steps=shiyong,zhuangbei,xianzailingqu,querengenggai\n",
       engine::daily_quest, 60'000,
       {{Outcome::kQuestStep, "quest_step"}, {Outcome::kQuestFinished, "quest_done"}},
       {"outcome: quest step answered (使用)", "outcome: quest step answered (装备)",
        "outcome: quest step answered (现在领取)", "outcome: quest step answered (确认更改)",
        "outcome: quest finished"}},
      {"main quest", "travel 500\nmain at=0 steps=wancheng,shiyong2,jixu\n", engine::main_quest, 60'000,
       {{Outcome::kQuestStep, "quest_step"}, {Outcome::kQuestFinished, "quest_done"}},
       {"outcome: quest step answered (完成)", "outcome: quest step answered (使用)",
        "outcome: quest step answered (继续)", "outcome: quest finished"}},
      {"treasure hunt", "treasure at=0 ores=7\n", engine::treasure_hunt, 20 * 60'000,
       {{Outcome::kHuntJoined, "treasure_joined"}, {Outcome::kOreGathered, "ore_gathered"},
        {Outcome::kHuntCompleted, "treasure_done"}},
       {"outcome: treasure hunt joined", "outcome: ore gathered (青铜矿)"}},
      {"upkeep: potions, revival, skills", "death at=0\npotions at=0 windows=3\nskills at=0 upgrades=5\n",
       // Dead at first: the first pass's purchase is refused (and not told),
       // the next buys.
       [] {
         for (int pass = 0; pass < 3; ++pass) engine::run_upkeep();
       },
       60'000,
       {{Outcome::kPotionsBought, "potions_bought"}, {Outcome::kRevived, "revived"},
        {Outcome::kSkillUpgraded, "skill_upgraded"}},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    OutcomeLines log;
    engine::reset_day_counts();
    SimGame game(c.scenario, 5, VXMR_SOURCE_DIR);
    game.set_choice(engine::TaskChoice::kUpgradeSkills, true);
    game.run_for(c.budget, c.routine);

    const engine::DayCounts day = engine::day_counts();
    for (const Expect& e : c.expect) {
      EXPECT_GT(count(game.sim(), e.game_event), 0) << e.game_event;
      EXPECT_EQ(day.of(e.kind), std::uint64_t(count(game.sim(), e.game_event))) << e.game_event;
    }
    ASSERT_GE(log.lines.size(), c.first_lines.size());
    for (std::size_t i = 0; i < c.first_lines.size(); ++i) EXPECT_EQ(log.lines[i], c.first_lines[i]);
  }
}

}  // namespace
}  // namespace vxmr::testing
