/*
 * Exercises SettingsFile's reading and writing of the settings file, then the helpers built on it.
 * The first tests pin down the exact bytes on disk: old double-byte keys, a file that is missing,
 * deleted, read-only or in a folder that cannot be written, files that begin with a UTF-8
 * signature, and files too foreign or too large to touch. Then setting_to_int and setting_is_on
 * are checked against one table. The last two tests point the process-wide settings and
 * engine_config at the test's folder, and put the globals they change back before ending.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "app/engine_setup.h"
#include "app/globals.h"
#include "engine/tasks/roster.h"
#include "engine/routines/upkeep.h"

namespace vxmr::app {
namespace {

namespace fs = std::filesystem;

// Binary mode, so the test sees "\r\n" and signature bytes exactly as written.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Truncates and writes the bytes as given, with no newline translation, so a test can lay down any
// file an earlier version or another editor might have left.
void spit(const fs::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

// Each test gets its own folder, named from the run's random seed and the test's name, so no test
// sees another's file.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vxmr-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // Some tests remove write permission from the folder or the file. It is added back first so
  // remove_all can delete them. The error_code overloads keep a missing file from throwing.
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::permissions(ini(), fs::perms::owner_write, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }
  fs::path ini() const { return dir_ / "vxmr.ini"; }
  fs::path dir_;
};

// "日常任务" and "一键升级" in code page 936, as earlier versions wrote them.
constexpr std::string_view kDailyCp936 = "\xC8\xD5\xB3\xA3\xC8\xCE\xCE\xF1";
constexpr std::string_view kOneKeyCp936 = "\xD2\xBB\xBC\xFC\xC9\xFD\xBC\xB6";

// A new file gets an "[option]" section with CRLF line ends, and the key's bytes are written
// exactly as the constant holds them.
TEST_F(SettingsTest, WritesCodePage936ByteForByte) {
  SettingsFile s(ini());
  ASSERT_TRUE(s.write(setting_key::kDailyQuest, "1"));
  EXPECT_EQ(slurp(ini()), "[option]\r\n" + std::string(kDailyCp936) + "=1\r\n");
  EXPECT_EQ(s.read(setting_key::kDailyQuest), "1");
}

// Writing a key the file already holds changes only its value, in place. The order of the lines
// and the other key stay byte for byte.
TEST_F(SettingsTest, ReadsAFileAnEarlierVersionWrote) {
  spit(ini(), "[option]\r\n" + std::string(kOneKeyCp936) + "=1\r\n" + std::string(kDailyCp936) + "=0\r\n");
  SettingsFile s(ini());
  EXPECT_EQ(s.read(setting_key::kOneKeyLevel), "1");
  EXPECT_EQ(s.read(setting_key::kDailyQuest), "0");
  EXPECT_EQ(s.read(setting_key::kTreasureHunt), "0");  // missing key: the default
  ASSERT_TRUE(s.write(setting_key::kDailyQuest, "1"));
  EXPECT_EQ(slurp(ini()), "[option]\r\n" + std::string(kOneKeyCp936) + "=1\r\n" + std::string(kDailyCp936) + "=1\r\n");
}

// Reading never creates the file. read's second argument is what comes back when the key is
// absent, and the default is "0".
TEST_F(SettingsTest, MissingFileReadsDefaultAndWriteCreatesIt) {
  SettingsFile s(ini());
  EXPECT_EQ(s.read(setting_key::kUpgradeSkills), "0");
  EXPECT_EQ(s.read(setting_key::kUpgradeSkills, "x"), "x");
  EXPECT_FALSE(fs::exists(ini()));
  ASSERT_TRUE(s.write(setting_key::kUpgradeSkills, "1"));
  EXPECT_EQ(s.read(setting_key::kUpgradeSkills), "1");
}

// Values are not kept in memory across a deletion. The rewritten file holds only the key just
// written, so the earlier keys read back as "0".
TEST_F(SettingsTest, FileDeletedWhileRunningComesBackWithTheClickedKeyOnly) {
  SettingsFile s(ini());
  s.write(setting_key::kInstallTime, "1700000000");
  s.write(setting_key::kDailyQuest, "1");
  fs::remove(ini());
  ASSERT_TRUE(s.write(setting_key::kTreasureHunt, "1"));
  EXPECT_EQ(s.read(setting_key::kTreasureHunt), "1");
  EXPECT_EQ(s.read(setting_key::kDailyQuest), "0");
  EXPECT_EQ(s.read(setting_key::kInstallTime), "0");
}

// When the write fails, the file keeps its old bytes and the old value still reads back. No
// "vxmr.ini.new" is left beside it.
TEST_F(SettingsTest, ReadOnlyFileIsLeftWholeAndTheWriteReportsIt) {
  SettingsFile s(ini());
  ASSERT_TRUE(s.write(setting_key::kDailyQuest, "1"));
  const std::string before = slurp(ini());
  fs::permissions(ini(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  EXPECT_FALSE(s.write(setting_key::kDailyQuest, "0"));
  EXPECT_EQ(slurp(ini()), before);
  EXPECT_EQ(s.read(setting_key::kDailyQuest), "1");
  EXPECT_FALSE(fs::exists(dir_ / "vxmr.ini.new"));
}

TEST_F(SettingsTest, UnwritableFolderRefusesTheWrite) {
  // Root is not stopped by the folder's missing write bit, so the refusal could not be seen.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::remove);
  EXPECT_FALSE(SettingsFile(ini()).write(setting_key::kDailyQuest, "1"));
}

// The signature is kept and the new key is appended in UTF-8 after the existing lines.
TEST_F(SettingsTest, Utf8SignatureFileKeepsItsEncoding) {
  spit(ini(), "\xEF\xBB\xBF[option]\r\n日常任务=1\r\n");
  SettingsFile s(ini());
  EXPECT_EQ(s.read(setting_key::kDailyQuest), "1");
  ASSERT_TRUE(s.write(setting_key::kTreasureHunt, "1"));
  EXPECT_EQ(slurp(ini()), "\xEF\xBB\xBF[option]\r\n日常任务=1\r\n广寒宫寻宝=1\r\n");
}

// A file a player saved as UTF-8 with a signature (Notepad's UTF-8): every
// value is read back, many saves leave one line per key, and the other
// sections and comments stay as they were. 广寒宫寻宝 is 15 bytes in UTF-8: a
// double-byte rule applied to them would swallow its '='.
TEST_F(SettingsTest, Utf8SignatureFileRoundTripsEveryKey) {
  // Keys already in [option] change in place. Keys not yet there are appended at the end of that
  // section, before "[other]". The last save is save 4, and 4 % 2 is 0, so every value written
  // ends as "0". Comment lines, other sections and the untouched install time stay as they were.
  const std::string head = "\xEF\xBB\xBF; 玩家的注释\r\n[window]\r\nx=10\r\n[option]\r\n";
  spit(ini(), head + "广寒宫寻宝=1\r\n日常任务=1\r\n安装时间=1700000000\r\n[other]\r\n键=值\r\n");
  SettingsFile s(ini());
  EXPECT_EQ(s.read(setting_key::kTreasureHunt), "1");
  EXPECT_EQ(s.read(setting_key::kDailyQuest), "1");
  for (int save = 0; save < 5; ++save) {
    for (auto key : {setting_key::kTreasureHunt, setting_key::kDailyQuest, setting_key::kOneKeyLevel,
                     setting_key::kUpgradeSkills}) {
      ASSERT_TRUE(s.write(key, save % 2 ? "1" : "0"));
    }
  }
  EXPECT_EQ(slurp(ini()), head + "广寒宫寻宝=0\r\n日常任务=0\r\n安装时间=1700000000\r\n一键升级=0\r\n升级技能=0\r\n"
                                 "[other]\r\n键=值\r\n");
  EXPECT_EQ(s.read(setting_key::kTreasureHunt), "0");
  EXPECT_EQ(s.read(setting_key::kInstallTime), "1700000000");
}

// Neither file is rewritten. The one beginning with the utf16 bytes reads as defaults. The one a
// byte over 1 << 20 keeps its size.
TEST_F(SettingsTest, ForeignOrHugeFilesAreNeverOverwritten) {
  const std::string utf16 = std::string("\xFF\xFE[\0o\0", 6);
  spit(ini(), utf16);
  SettingsFile s(ini());
  EXPECT_EQ(s.read(setting_key::kDailyQuest), "0");
  EXPECT_FALSE(s.write(setting_key::kDailyQuest, "1"));
  EXPECT_EQ(slurp(ini()), utf16);

  spit(ini(), std::string((1 << 20) + 1, 'x'));
  EXPECT_FALSE(s.write(setting_key::kDailyQuest, "1"));
  EXPECT_EQ(fs::file_size(ini()), (1u << 20) + 1);
}

// Reading works like a clamped integer parse. Leading spaces and a sign are allowed, and reading
// stops at the first non-digit, so "1abc" and "1.0" give 1. Out-of-range values clamp to the int
// limits. 4294967297 is 2^32 + 1, which truncation to 32 bits would turn into 1; clamping gives
// 2147483647. setting_is_on holds only when the result is exactly 1.
TEST(SettingToInt, ConvertsLikeEveryReader) {
  struct Case {
    const char* text;
    int want;
  } cases[] = {
      {"1", 1},   {"0", 0},     {"", 0},        {"2", 2},   {"yes", 0},   {"true", 0}, {" 1", 1},
      {"+1", 1},  {"-1", -1},   {"1abc", 1},    {"01", 1},  {"1.0", 1},   {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1}, {"4294967297", 2147483647},  // never 1 by wrap-around
  };
  for (const auto& c : cases) {
    EXPECT_EQ(setting_to_int(c.text), c.want) << '"' << c.text << '"';
    EXPECT_EQ(setting_is_on(c.text), c.want == 1) << '"' << c.text << '"';
  }
}

// read_setting and write_setting use vxmr.ini in the folder given to set_program_dir. The empty
// path at the end clears it for the tests that follow.
TEST_F(SettingsTest, ProcessSettingsLiveBesideTheProgram) {
  set_program_dir(dir_);
  write_setting(setting_key::kDailyQuest, "1");
  EXPECT_EQ(read_setting(setting_key::kDailyQuest), "1");
  EXPECT_TRUE(fs::exists(dir_ / "vxmr.ini"));
  set_program_dir({});
}

// The engine is started with the program's folder, image set, screen and
// settings file; its task choices read the file at every question (a tick
// made while the tasks run counts at once), and only the integer 1 is on.
TEST_F(SettingsTest, TheEngineIsConfiguredFromTheProgramAndReadsTicksAfresh) {
  // os_version_code and the screen metrics are process globals, so they are saved here and
  // restored at the end. The browser placement follows the dock layout: 1024 minus the 40-pixel
  // task bar gives a height of 984.
  set_program_dir(dir_);
  const int os_before = os_version_code;
  const ScreenMetrics metrics_before = screen_metrics();
  os_version_code = 5;
  set_screen_metrics({1280, 1024, 40, 96});
  const engine::EngineConfig config = engine_config();
  EXPECT_EQ(config.resource_dir, dir_ / "source");
  EXPECT_TRUE(config.plain_image_set);
  EXPECT_EQ(config.screen_width, 1280);
  EXPECT_EQ(config.screen_height, 1024);
  EXPECT_EQ(config.browser_place, (engine::Placement{-20, 0, 1120, 984}));

  // Each task's tick, as the roster and the upkeep name it, is its key of
  // the settings file.
  using engine::Routine;
  const struct {
    std::string_view tick;
    std::string_view key;
  } tasks[] = {{engine::roster_row(Routine::kMainQuest).tick, setting_key::kOneKeyLevel},
               {engine::roster_row(Routine::kDailyQuest).tick, setting_key::kDailyQuest},
               {engine::roster_row(Routine::kTreasureHunt).tick, setting_key::kTreasureHunt},
               {engine::kUpgradeSkillsTick, setting_key::kUpgradeSkills}};
  for (const auto& t : tasks) {
    SCOPED_TRACE(std::string(t.key));
    EXPECT_FALSE(config.ticked(t.tick));
    // "2" leaves the task unticked, so only the exact value 1 counts. Each answer follows the
    // write just made, with no cached value.
    for (const char* value : {"1", "2", "0"}) {
      ASSERT_TRUE(write_setting(t.key, value));
      EXPECT_EQ(config.ticked(t.tick), std::string_view(value) == "1") << value;
    }
  }
  // A version code of 6 turns the plain image set off.
  os_version_code = 6;
  EXPECT_FALSE(engine_config().plain_image_set);
  os_version_code = os_before;
  set_screen_metrics(metrics_before);
  set_program_dir({});
}

}  // namespace
}  // namespace vxmr::app
