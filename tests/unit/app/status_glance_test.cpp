// The tray tip's status line and the stop key's setting.
#include "app/status_glance.h"

#include <gtest/gtest.h>

namespace vxmr::app {
namespace {

TEST(StatusGlance, StatusLineSaysWhetherTasksRunWhatRunsAndTheLastDone) {
  using engine::ActivityOutcome;
  struct Case {
    bool running;
    const char *now, *last, *at;
    ActivityOutcome outcome;
    const char* want;
    const char* day = "";
    const char* player_until = "";
  } cases[] = {
      {true, "日常任务", "购买药品", "10:42", ActivityOutcome::kDone, "运行中：日常任务 · 上次：购买药品 10:42"},
      {true, "", "购买药品", "10:42", ActivityOutcome::kDone, "运行中 · 上次：购买药品 10:42"},
      {true, "日常任务", "", "", ActivityOutcome::kDone, "运行中：日常任务"},
      {false, "日常任务", "回城复活", "09:05", ActivityOutcome::kDone, "已停止 · 上次：回城复活 09:05"},
      {false, "", "", "", ActivityOutcome::kDone, "已停止"},
      // Only an activity that reached its end counts as done.
      {false, "", "购买药品", "10:42", ActivityOutcome::kStopped, "已停止 · 上次：购买药品（已停止） 10:42"},
      {true, "", "广寒宫寻宝", "11:03", ActivityOutcome::kUnfinished, "运行中 · 上次：广寒宫寻宝（未完成） 11:03"},
      // The day's counts in short, once there are any.
      {true, "广寒宫寻宝", "回城复活", "11:20", ActivityOutcome::kDone,
       "运行中：广寒宫寻宝 · 上次：回城复活 11:20 · 今日：任务3 矿6 复活1", "任务3 矿6 复活1"},
      // The player has the game: said first, with when the routines go on.
      {true, "日常任务", "购买药品", "10:42", ActivityOutcome::kDone,
       "玩家操作中，已暂停（10:43:05 继续） · 上次：购买药品 10:42 · 今日：让手1", "让手1", "10:43:05"},
      {false, "", "", "", ActivityOutcome::kDone, "已停止", "", "10:43:05"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(status_line(c.running, c.now, c.last, c.at, c.outcome, c.day, c.player_until), c.want);
}

TEST(StatusGlance, PlayerIdleSecondsAreWholeSecondsUpToAnHour) {
  const struct {
    const char* text;
    std::optional<int> want;
  } cases[] = {{"10", 10}, {"0", 0}, {" 30 ", 30}, {"3600", 3600}, {"3601", std::nullopt}, {"", std::nullopt},
               {"-5", std::nullopt}, {"2.5", std::nullopt}, {"10s", std::nullopt}, {"99999", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(parse_player_idle_seconds(c.text), c.want) << '"' << c.text << '"';
}

TEST(StatusGlance, TrayTipKeepsItsFixedTextAndIsCutAtACharacterEdge) {
  EXPECT_EQ(tray_tip("助手正在后台运行！", "运行中"), "助手正在后台运行！\n运行中");
  // 127 UTF-16 units at most: 120 + newline + 6 fit, the seventh does not.
  const std::string fixed(120, 'a');
  EXPECT_EQ(tray_tip(fixed, "运行中：日常任务"), fixed + "\n运行中：日常");
  // A character beyond the first plane takes two units and is never halved.
  const std::string fixed125(125, 'a');
  EXPECT_EQ(tray_tip(fixed125, "\xF0\x9F\x98\x80"), fixed125 + "\n");
}

TEST(StatusGlance, StopKeySettingParsesModifiersAndOneKey) {
  struct Case {
    const char* text;
    std::optional<HotKey> want;
  } cases[] = {
      {"Ctrl+Alt+F12", HotKey{3, 0x7B}},
      {"alt+ctrl+f12", HotKey{3, 0x7B}},
      {"Shift+Win+S", HotKey{12, 'S'}},
      {"Ctrl+9", HotKey{2, '9'}},
      {"Ctrl+F24", HotKey{2, 0x87}},
      {"F12", std::nullopt},            // no modifier
      {"Ctrl+Ctrl+F1", std::nullopt},   // a modifier twice
      {"Ctrl+F25", std::nullopt},
      {"Ctrl+F0", std::nullopt},
      {"Ctrl+F01", std::nullopt},
      {"Ctrl+", std::nullopt},
      {"Ctrl+Alt", std::nullopt},
      {"Hyper+F1", std::nullopt},
      {"", std::nullopt},
      {"Ctrl+AB", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_hot_key(c.text), c.want) << c.text;
  EXPECT_TRUE(parse_hot_key(kDefaultStopKey));
}

// MOD_NOREPEAT is known from Windows 7 (6.1) on; the xp image set still
// serves older Windows, where the flag makes the registration fail.
TEST(StatusGlance, TheStopKeyIsRegisteredWithoutNoRepeatBeforeWindows7) {
  constexpr unsigned kCtrlAlt = 3, kNoRepeat = 0x4000;
  struct Case {
    unsigned major, minor, want;
  } cases[] = {
      {5, 1, kCtrlAlt}, {5, 2, kCtrlAlt}, {6, 0, kCtrlAlt},
      {6, 1, kCtrlAlt | kNoRepeat}, {6, 2, kCtrlAlt | kNoRepeat}, {10, 0, kCtrlAlt | kNoRepeat},
  };
  for (const Case& c : cases)
    EXPECT_EQ(registration_modifiers(kCtrlAlt, c.major, c.minor), c.want) << c.major << "." << c.minor;
}

TEST(StatusGlance, AFailedStopKeyNamesItsRealReason) {
  EXPECT_EQ(hot_key_refusal(1409, "Hot key is already registered.\r\n"), "is taken by another program");
  EXPECT_EQ(hot_key_refusal(87, "The parameter is incorrect.\r\n"),
            "could not be registered: The parameter is incorrect (error 87)");
  EXPECT_EQ(hot_key_refusal(5, ""), "could not be registered: no reason given (error 5)");
}

}  // namespace
}  // namespace vxmr::app
