#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "sim/scenario.h"

namespace vxmr::sim {
namespace {

TEST(Scenario, ReadsEveryStatement) {
  const char* text =
      "# a whole day\r\n"
      "look xp\n"
      "size 1280 800   # larger browser\n"
      "seed 42\n"
      "placement random\n"
      "noise 15\n"
      "travel 2s\n"
      "dig 2500ms\n"
      "respawn 1m\n"
      "hover 800\n"
      "\n"
      "daily at=0 steps=shiyong,querengenggai\n"
      "main at=90s steps=wancheng,shiyong2,shenjiangboss\n"
      "treasure at=10m ores=5 claim=off\n"
      "potions at=30s windows=2\n"
      "potions at=45s\n"
      "death at=1m\n"
      "skills at=5s upgrades=6\n"
      "hang at=20s lasts=8s\n"
      "close at=2m\n";
  std::string error;
  const auto sc = parse_scenario(text, &error);
  ASSERT_TRUE(sc) << error;
  EXPECT_EQ(sc->look, Look::Xp);
  EXPECT_EQ(sc->width, 1280);
  EXPECT_EQ(sc->height, 800);
  EXPECT_EQ(sc->seed, 42u);
  EXPECT_TRUE(sc->random_placement);
  EXPECT_EQ(sc->noise_percent, 15);
  EXPECT_EQ(sc->travel_ms, 2000);
  EXPECT_EQ(sc->dig_ms, 2500);
  EXPECT_EQ(sc->respawn_ms, 60000);
  EXPECT_EQ(sc->hover_ms, 800);
  ASSERT_EQ(sc->quests.size(), 2u);
  EXPECT_EQ(sc->quests[0].kind, QuestKind::Daily);
  EXPECT_EQ(sc->quests[0].steps, (std::vector<std::string>{"shiyong", "querengenggai"}));
  EXPECT_EQ(sc->quests[1].kind, QuestKind::Main);
  EXPECT_EQ(sc->quests[1].at, 90000);
  ASSERT_EQ(sc->treasures.size(), 1u);
  EXPECT_EQ(sc->treasures[0].at, 600000);
  EXPECT_EQ(sc->treasures[0].ores, 5);
  EXPECT_FALSE(sc->treasures[0].claim);
  ASSERT_EQ(sc->potions.size(), 2u);
  EXPECT_EQ(sc->potions[0].windows, 2);
  EXPECT_EQ(sc->potions[1].windows, 3);
  EXPECT_EQ(sc->deaths, (std::vector<Ms>{60000}));
  ASSERT_EQ(sc->skills.size(), 1u);
  EXPECT_EQ(sc->skills[0].upgrades, 6);
  ASSERT_EQ(sc->hangs.size(), 1u);
  EXPECT_EQ(sc->hangs[0].at, 20000);
  EXPECT_EQ(sc->hangs[0].lasts, 8000);
  EXPECT_EQ(sc->close_at, 120000);
}

TEST(Scenario, EmptyTextIsTheDefaultWorld) {
  const auto sc = parse_scenario("  \n# nothing\n");
  ASSERT_TRUE(sc);
  EXPECT_EQ(sc->look, Look::Plain);
  EXPECT_EQ(sc->width, 1000);
  EXPECT_EQ(sc->height, 650);
  EXPECT_FALSE(sc->random_placement);
  EXPECT_TRUE(sc->quests.empty());
}

TEST(Scenario, BadLinesAreNamedWithTheirLineAndReason) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"dialy at=0 steps=shiyong", "line 1: unknown statement 'dialy'"},
      {"\nlook vista", "line 2: look: expected plain or xp, got 'vista'"},
      {"look plain\nlook xp", "line 2: look: set twice"},
      {"size 1000", "line 1: size: expected 2 values, got 1"},
      {"size 800 650", "line 1: size width: 800 is outside 960..1920"},
      {"seed -1", "line 1: seed: -1 is outside 0..9223372036854775807"},
      {"noise 101", "line 1: noise: 101 is outside 0..100"},
      {"noise lots", "line 1: noise: 'lots' is not a whole number"},
      {"placement scattered", "line 1: placement: expected fixed or random, got 'scattered'"},
      {"travel 2h", "line 1: travel: '2h' is not a whole number"},
      {"travel ms", "line 1: travel: missing number before the unit"},
      {"daily steps=shiyong", "line 1: daily: missing at="},
      {"daily at=0", "line 1: daily: missing steps="},
      {"daily at=0 steps=wancheng", "line 1: daily: unknown step 'wancheng' (expected one of shiyong, zhuangbei, "
                                    "xianzailingqu, querengenggai)"},
      {"main at=0 steps=jixu,,kaiqi", "line 1: main: unknown step ''"},
      {"main at=0 at=1 steps=jixu", "line 1: main: key 'at' given twice"},
      {"treasure at=0 ore=3", "line 1: treasure: unknown key 'ore'"},
      {"treasure at=0 claim=yes", "line 1: claim: expected on or off, got 'yes'"},
      {"treasure at=0 ores=0", "line 1: ores: 0 is outside 1..100"},
      {"potions at=0 windows=4", "line 1: windows: 4 is outside 1..3"},
      {"death 5s", "line 1: death: expected key=value, got '5s'"},
      {"skills at=0", "line 1: skills: missing upgrades="},
      {"hang at=5s", "line 1: hang: missing lasts="},
      {"close at=1m\nclose at=2m", "line 2: close: the window can be closed only once"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parse_scenario(c.text, &error)) << c.text;
    EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << c.text;
  }
}

}  // namespace
}  // namespace vxmr::sim

namespace vxmr::sim {
namespace {

// The examples in SCENARIOS.md parse (log excerpts, which start with '{',
// are skipped).
TEST(Scenario, DocumentedExamplesParse) {
  std::ifstream in(std::string(VXMR_SIM_DIR) + "/SCENARIOS.md");
  ASSERT_TRUE(in) << "SCENARIOS.md not found";
  std::stringstream all;
  all << in.rdbuf();
  const std::string doc = all.str();
  int examples = 0;
  for (std::size_t open = doc.find("```\n"); open != std::string::npos; open = doc.find("```\n", open)) {
    const std::size_t close = doc.find("```", open + 4);
    ASSERT_NE(close, std::string::npos);
    const std::string block = doc.substr(open + 4, close - open - 4);
    open = close + 3;
    if (block.empty() || block[0] == '{') continue;
    std::string error;
    EXPECT_TRUE(parse_scenario(block, &error)) << error << "\n" << block;
    ++examples;
  }
  EXPECT_GE(examples, 2);
}

}  // namespace
}  // namespace vxmr::sim
