// The outcome lines of each routine against the practice game's world: what
// the run log tells of a flow matches what the game's own log says happened.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/routines/give_ups.h"
#include "engine/core/outcomes.h"
#include "engine/routines/routines.h"
#include "engine/routines/upkeep.h"
#include "sim_trace.h"
#include "tests/support/log_lines.h"

namespace vxmr::testing {
namespace {

using engine::Outcome;

// The run log's outcome lines.
struct OutcomeLines : LogLines {
  OutcomeLines() : LogLines([](std::string_view line) { return line.starts_with("outcome: "); }) {}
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
    game.set_choice(engine::kUpgradeSkillsTick, true);
    game.run_for(c.budget, c.routine);

    const engine::DayCounts day = engine::day_counts();
    for (const Expect& e : c.expect) {
      EXPECT_GT(count(game.sim(), e.game_event), 0) << e.game_event;
      EXPECT_EQ(day.of(e.kind), std::uint64_t(count(game.sim(), e.game_event))) << e.game_event;
    }
    const std::vector<std::string> lines = log.lines();
    ASSERT_GE(lines.size(), c.first_lines.size());
    for (std::size_t i = 0; i < c.first_lines.size(); ++i) EXPECT_EQ(lines[i], c.first_lines[i]);
  }
}

// Every line of the log, and the log's jobs run as its writer would (here on
// the test's thread, in turn with the lines).
struct WholeLog : LogLines {
  WholeLog() { run_jobs(); }
  std::vector<std::string> give_ups() const { return starting_with("give-up: "); }
};

class GiveUpsInWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("vxmr-shots-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::remove_all(folder_);
    engine::reset_day_counts();  // the counts are the process's: another test may have given up before
    engine::set_give_up_pictures(folder_);
    engine::reset_give_up_pacing();
  }
  void TearDown() override {
    engine::set_give_up_pictures({});
    engine::reset_give_up_pacing();
    std::filesystem::remove_all(folder_);
  }
  std::vector<std::filesystem::path> pictures() const {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder_, ec)) out.push_back(e.path());
    return out;
  }
  std::filesystem::path folder_;
};

// The join panel opens only after the pointer rests on the icon for ten
// minutes: the visit finds no way in, says so, and leaves the frame it last
// looked at, annotated, in the folder; a second visit soon after is told
// without a picture.
TEST_F(GiveUpsInWorld, AHuntThatCannotBeJoinedLeavesAnAnnotatedPicture) {
  WholeLog log;
  SimGame game("hover 600000ms\ntreasure at=0\n", 5, VXMR_SOURCE_DIR);
  game.run_for(60'000, engine::treasure_hunt);
  game.run_for(60'000, engine::treasure_hunt);

  EXPECT_EQ(count(game.sim(), "treasure_joined"), 0);
  const auto lines = log.give_ups();
  ASSERT_EQ(lines.size(), 2u);
  const auto files = pictures();
  ASSERT_EQ(files.size(), 1u);
  const std::string name = files[0].filename().string();
  EXPECT_TRUE(name.ends_with("-no-way-in.png")) << name;
  EXPECT_EQ(lines[0], "give-up: no-way-in: the treasure hunt's join button did not show; picture " +
                          folder_.filename().string() + "/" + name);
  EXPECT_EQ(lines[1], "give-up: no-way-in: the treasure hunt's join button did not show; no picture: one of this "
                      "kind within ten minutes");
  // A PNG larger than the game's frame: the frame, the region seen through
  // no colour, and the words below.
  std::ifstream png(files[0], std::ios::binary);
  char signature[8] = {};
  png.read(signature, 8);
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
  EXPECT_GT(std::filesystem::file_size(files[0]), 1000u);
  EXPECT_EQ(engine::day_counts().give_ups, 2u);
}

// A visit made before the event opens (every box ticked in the morning, the
// hunt at noon) finds it not open: that is no give-up, and nothing is
// pictured or counted.
TEST_F(GiveUpsInWorld, AVisitBeforeTheEventOpensIsNoGiveUp) {
  WholeLog log;
  SimGame game("treasure at=2h\n", 5, VXMR_SOURCE_DIR);
  EXPECT_FALSE(game.run_for(60'000, engine::treasure_hunt)) << "the visit ended by itself";
  EXPECT_EQ(log.give_ups(), std::vector<std::string>());
  EXPECT_EQ(engine::day_counts().give_ups, 0u);
  EXPECT_TRUE(pictures().empty());
}

// The step's button comes only after a ten-minute walk: the quest routine
// tells it once, after five minutes of the marker with no step.
TEST_F(GiveUpsInWorld, AStepButtonThatNeverShowsIsToldOnce) {
  WholeLog log;
  SimGame game("travel 600000\ndaily at=0 steps=shiyong\n", 5, VXMR_SOURCE_DIR);
  game.run_for(8 * 60'000, engine::daily_quest);
  const auto lines = log.give_ups();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].starts_with("give-up: step-never-shown: ")) << lines[0];
  EXPECT_NE(lines[0].find("; picture "), std::string::npos) << lines[0];
  EXPECT_EQ(count(game.sim(), "quest_step"), 0);
}

}  // namespace
}  // namespace vxmr::testing
