/*
 * Tests the pure start-up decisions: the system version code, where the assistant and browser
 * windows dock, the local time counted as seconds, the first-run stamp kept in the settings file,
 * which window is taken for the browser, and the clock scale factor. Every function is called
 * straight from the tests with hand-made inputs, so no screen, window or system call is needed.
 * Only the first-run stamp touches the disk, through a SettingsFile in a folder of its own for
 * each test.
 */
#include "app/startup_logic.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vxmr::app {
namespace {

namespace fs = std::filesystem;

std::uint32_t version_value(int major, int minor, std::uint32_t build = 7601) {
  return (build << 16) | (std::uint32_t(minor) << 8) | std::uint32_t(major);
}

TEST(ClassifyOsVersion, TableOfVersions) {
  struct Case {
    int major, minor, want;
  } cases[] = {
      {5, 0, 1}, {5, 1, 2}, {5, 2, 3}, {6, 0, 4}, {6, 1, 5}, {6, 2, 6},
      {6, 3, -1}, {10, 0, -1}, {4, 0, -1}, {5, 3, -1}, {0, 0, -1},
  };
  // Versions 5.0 through 6.2 map to codes 1 through 6, and every other pair gives -1.
  for (const auto& c : cases) {
    EXPECT_EQ(classify_os_version(version_value(c.major, c.minor)), c.want) << c.major << "." << c.minor;
  }
  // Only the low word counts: the build number in the high word changes nothing.
  EXPECT_EQ(classify_os_version(version_value(6, 1, 0xffff)), 5);
}

TEST(DockRects, AssistantAndBrowserShareTheEdge) {
  struct Case {
    ScreenMetrics m;
    LayoutRect assistant, browser;
  } cases[] = {
      {{1280, 1024, 0, 96}, {1100, 0, 180, 1024}, {-20, 0, 1120, 1024}},
      {{1920, 1080, 40, 96}, {1740, 0, 180, 1040}, {-20, 0, 1760, 1040}},
      {{1920, 1080, 40, 144}, {1650, 0, 270, 1040}, {-30, 0, 1680, 1040}},  // 150 %: scaled strip
  };
  // At 96 dpi the strip is 180 wide. At 1280 wide it starts at 1100, and the browser runs from -20
  // with a width of 1120, so it ends at 1100. At 144 dpi both sizes scale by 1.5, to 270 and -30.
  // Heights are the screen less the task bar, for example 1080 - 40 = 1040.
  for (const auto& c : cases) {
    EXPECT_EQ(assistant_dock_rect(c.m), c.assistant);
    EXPECT_EQ(browser_dock_rect(c.m), c.browser);
    const auto b = browser_dock_rect(c.m);
    EXPECT_EQ(b.left + b.width, assistant_dock_rect(c.m).left);
  }
  // The task bar's height is the screen height less the work area's. Equal heights give 0.
  EXPECT_EQ(taskbar_height_from(1024, 984), 40);
  EXPECT_EQ(taskbar_height_from(1024, 1024), 0);  // task bar at another edge
}

TEST(ToUnixTime, CountsFromEightOClockLocal) {
  struct Case {
    LocalDateTime t;
    std::int64_t want;
  } cases[] = {
      {{1970, 1, 1, 8, 0, 0}, 0},
      {{1970, 1, 1, 0, 0, 0}, -28800},
      {{2000, 2, 29, 8, 0, 0}, 951782400},
      {{2026, 12, 12, 21, 33, 8}, 1797082388},
      {{2038, 1, 19, 11, 14, 8}, 2147483648LL},  // past 32 bits
  };
  // Local time is counted as eight hours ahead, so 1970-01-01 08:00 is 0 and midnight is -8 × 3600
  // = -28800. 2147483648 needs more than 32 bits, so the result must be 64-bit.
  for (const auto& c : cases) EXPECT_EQ(to_unix_time(c.t), c.want);
}

class FirstRunStamp : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("vxmr-stamp-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

// The first call writes the stamp. A later call with another time returns the stored one
// unchanged.
TEST_F(FirstRunStamp, WrittenOnceAndKept) {
  SettingsFile s(dir_ / "vxmr.ini");
  const LocalDateTime first{2026, 12, 12, 8, 0, 10};
  EXPECT_EQ(first_run_stamp(s, first), std::to_string(to_unix_time(first)));
  EXPECT_EQ(first_run_stamp(s, {2027, 1, 1, 0, 0, 0}), std::to_string(to_unix_time(first)));
}

// A stored empty value is returned as it is and is not replaced. When the file cannot be written,
// the answer is "0".
TEST_F(FirstRunStamp, EmptyValueIsNotStampedAndUnwritableFileStaysZero) {
  SettingsFile s(dir_ / "vxmr.ini");
  s.write(setting_key::kInstallTime, "");
  EXPECT_EQ(first_run_stamp(s, {2026, 1, 1, 0, 0, 0}), "");

  SettingsFile nowhere(dir_ / "missing-folder" / "vxmr.ini");
  EXPECT_EQ(first_run_stamp(nowhere, {2026, 1, 1, 0, 0, 0}), "0");
}

// The browser taken at the end of the start-up: never a window of the
// assistant itself (the player clicked it meanwhile), and a browser that
// did not start is said so.
TEST(StartupLogic, TheBrowserIsNeverAWindowOfTheAssistant) {
  constexpr WindowHandle kFront = 0x100, kStarted = 0x200;
  struct Case {
    const char* what;
    bool started;
    WindowHandle front;
    bool front_is_ours;
    WindowHandle started_window;
    WindowHandle want;
    const char* said;
  } cases[] = {
      {"the browser in front", true, kFront, false, kStarted, kFront, "the browser is the window in front"},
      {"the assistant in front", true, kFront, true, kStarted, kStarted,
       "the window in front is the assistant's own; the browser is the one that was started"},
      {"the assistant in front, the started browser without a window", true, kFront, true, 0, 0,
       "the window in front is the assistant's own; no browser taken until start finds the game"},
      {"nothing in front", true, 0, false, 0, 0, "no window is in front; no browser taken until start finds the game"},
      {"no browser started, another window in front", false, kFront, false, 0, kFront,
       "the browser did not start; the window in front is taken for the browser"},
      {"no browser started, the assistant in front", false, kFront, true, 0, 0,
       "the browser did not start; the window in front is the assistant's own; no browser taken until start finds "
       "the game"},
  };
  // The window in front is taken unless it is the assistant's own. In that case the started
  // browser's window is used, and a zero handle means none. Each choice's sentence for the run log
  // is checked word for word.
  for (const Case& c : cases) {
    const BrowserChoice got = choose_browser(c.started, c.front, c.front_is_ours, c.started_window);
    EXPECT_EQ(got.window, c.want) << c.what;
    EXPECT_EQ(got.said, c.said) << c.what;
  }
}

}  // namespace
}  // namespace vxmr::app

#include "base/clock_scale.h"

namespace vxmr {
namespace {

TEST(ClockScale, ParsesOnlySaneFactors) {
  struct Case {
    const char* text;
    double want;
  } cases[] = {
      {nullptr, 1.0}, {"", 1.0}, {"0.05", 0.05}, {"1", 1.0}, {"2.5", 2.5},
      {"0", 1.0}, {"-1", 1.0}, {"abc", 1.0}, {"0.5x", 1.0}, {"nan", 1.0}, {"inf", 1.0}, {"1e9", 1.0},
  };
  // Anything but a positive finite number written whole falls back to 1.0: null, empty, zero,
  // negatives, trailing letters, nan, inf, and a value as large as 1e9.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(parse_clock_scale(c.text), c.want) << (c.text ? c.text : "null");
}

}  // namespace
}  // namespace vxmr
