/*
 * Checks parse_scenario, which turns a text of one statement per line into a Scenario: settings
 * such as look, size and timings, and lists of happenings, each carrying its at/every/until timing
 * and source line. Durations take ms, s, m or h, or a bare number read as milliseconds. Failures
 * return an empty result and fill the error string with "line N:" followed by the reason. The last
 * two tests parse every example block in SCENARIOS.md and every .txt scenario in the end-to-end
 * directory, so documentation and scripts cannot drift from the grammar.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "sim/scenario.h"

namespace vxmr::sim {
namespace {

TEST(Scenario, ReadsEveryStatement) {
  // The text mixes a CRLF ending, a trailing # comment, a blank line and every unit. For example,
  // "hover 800" is read as 800 ms, 90s as 90000, 10m as 600000 and 1m as 60000.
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
  // The second potions line has no windows= and reads back as 3, the default.
  EXPECT_EQ(sc->potions[1].windows, 3);
  ASSERT_EQ(sc->deaths.size(), 1u);
  EXPECT_EQ(sc->deaths[0].at, 60000);
  ASSERT_EQ(sc->skills.size(), 1u);
  EXPECT_EQ(sc->skills[0].upgrades, 6);
  ASSERT_EQ(sc->hangs.size(), 1u);
  EXPECT_EQ(sc->hangs[0].at, 20000);
  EXPECT_EQ(sc->hangs[0].lasts, 8000);
  EXPECT_EQ(sc->close_at, 120000);
}

// Every happening but close takes every= and until=, in any place among its
// keys; the plan keeps the line it came from.
TEST(Scenario, ReadsRecurrenceOnEveryHappening) {
  // Milliseconds per minute and per hour, to write the expected times.
  constexpr Ms kMin = 60000, kHour = 60 * kMin;
  struct Case {
    const char* text;
    Ms at, every;
    std::optional<Ms> until;
    int line;
  };
  const Case cases[] = {
      {"daily at=1h every=4h until=23h steps=shiyong", kHour, 4 * kHour, 23 * kHour, 1},
      {"main at=0 every=1440m steps=jixu", 0, 24 * kHour, std::nullopt, 1},
      {"treasure at=9h every=12h ores=2", 9 * kHour, 12 * kHour, std::nullopt, 1},
      {"potions until=24h windows=2 every=3h at=30m", 30 * kMin, 3 * kHour, 24 * kHour, 1},
      {"death every=5h at=2h", 2 * kHour, 5 * kHour, std::nullopt, 1},
      {"skills at=0 every=90s upgrades=2", 0, 90000, std::nullopt, 1},
      {"hang at=6h lasts=10s every=6h until=20h", 6 * kHour, 6 * kHour, 20 * kHour, 1},
      {"# once\n\ndeath at=1s", 1000, 0, std::nullopt, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    const auto sc = parse_scenario(c.text, &error);
    ASSERT_TRUE(sc) << error;
    // Each plan is copied into its Timing part. Exactly one happening exists across all six lists,
    // whatever its kind.
    std::vector<Timing> timings;
    for (const auto& p : sc->quests) timings.push_back(p);
    for (const auto& p : sc->treasures) timings.push_back(p);
    for (const auto& p : sc->potions) timings.push_back(p);
    for (const auto& p : sc->deaths) timings.push_back(p);
    for (const auto& p : sc->skills) timings.push_back(p);
    for (const auto& p : sc->hangs) timings.push_back(p);
    ASSERT_EQ(timings.size(), 1u);
    EXPECT_EQ(timings[0].at, c.at);
    EXPECT_EQ(timings[0].every, c.every);
    EXPECT_EQ(timings[0].until, c.until);
    EXPECT_EQ(timings[0].line, c.line);
  }
}

// Blank and comment-only lines leave the defaults: plain look, 1000 x 650, fixed placement, no
// quests.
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
  // The cases also pin the ranges: width 960..1920, noise 0..100, ores 1..100, windows 1..3 and
  // every 0..10080. Settings cannot take every= or until=. until= needs every= and must come after
  // at=.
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
      {"travel 2d", "line 1: travel: '2d' is not a whole number"},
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
      {"death at=0 hud=gone", "line 1: hud: expected shown or hidden, got 'gone'"},
      {"skills at=0", "line 1: skills: missing upgrades="},
      {"hang at=5s", "line 1: hang: missing lasts="},
      {"close at=1m\nclose at=2m", "line 2: close: the window can be closed only once"},
      {"daily at=0 every=0 steps=shiyong", "line 1: every: the period must be longer than 0"},
      {"death at=0 every=0s", "line 1: every: the period must be longer than 0"},
      {"death at=0 every=2d", "line 1: every: '2d' is not a whole number"},
      {"death at=0 every=-1m", "line 1: every: -1 is outside 0..10080"},
      {"death at=0 every=", "line 1: every: missing number before the unit"},
      {"skills at=0 upgrades=1 every=1h every=2h", "line 1: skills: key 'every' given twice"},
      {"treasure at=0 evry=12h", "line 1: treasure: unknown key 'evry'"},
      {"death at=0 until=1h", "line 1: death: until= needs every="},
      {"potions at=2h every=1h until=1h", "line 1: until: 1h is not after at=2h"},
      {"main at=1h every=10m until=60m steps=jixu", "line 1: until: 60m is not after at=1h"},
      {"hang at=0 lasts=5s every=1h until=soon", "line 1: until: 'soon' is not a whole number"},
      {"close at=1m every=1h", "line 1: close: every= does not apply: it happens only once"},
      {"close at=1m until=1h", "line 1: close: until= does not apply: it happens only once"},
      {"seed 3 every=1h", "line 1: seed: a setting holds for the whole run and cannot recur"},
      {"travel 2s until=1h", "line 1: travel: a setting holds for the whole run and cannot recur"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parse_scenario(c.text, &error)) << c.text;
    // Only the prefix is compared, so the parser may add detail after the expected message, as
    // with the list of allowed steps.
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
  // VXMR_SIM_DIR has to be defined when this test is compiled. The ASSERT stops the test if the
  // document cannot be opened.
  std::ifstream in(std::string(VXMR_SIM_DIR) + "/SCENARIOS.md");
  ASSERT_TRUE(in) << "SCENARIOS.md not found";
  std::stringstream all;
  all << in.rdbuf();
  const std::string doc = all.str();
  int examples = 0;
  // Only bare fences ("```" followed by a newline) open a block, so fences with a language tag are
  // not taken as openers.
  for (std::size_t open = doc.find("```\n"); open != std::string::npos; open = doc.find("```\n", open)) {
    const std::size_t close = doc.find("```", open + 4);
    ASSERT_NE(close, std::string::npos);
    const std::string block = doc.substr(open + 4, close - open - 4);
    // Moving past the closing fence keeps the next search from taking that fence as a new opener.
    open = close + 3;
    // Empty blocks and log excerpts are skipped and are not counted as examples.
    if (block.empty() || block[0] == '{') continue;
    std::string error;
    EXPECT_TRUE(parse_scenario(block, &error)) << error << "\n" << block;
    ++examples;
  }
  // A floor of two examples makes a change to the fence format, or the loss of the blocks, fail
  // the test instead of passing with nothing parsed.
  EXPECT_GE(examples, 2);
}

// The scenarios the end-to-end runs and scripts play.
TEST(Scenario, EndToEndScenariosParse) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(VXMR_E2E_SCENARIO_DIR)) {
    if (entry.path().extension() != ".txt") continue;
    // Opened in binary so CRLF endings reach the parser unchanged; the first test shows it accepts
    // them.
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    std::string error;
    EXPECT_TRUE(parse_scenario(all.str(), &error)) << entry.path().filename() << ": " << error;
    ++files;
  }
  // At least one .txt file is required, so an empty or wrong directory cannot pass.
  EXPECT_GE(files, 1);
}

}  // namespace
}  // namespace vxmr::sim
