/*
 * Tests how task check boxes write their settings: a box with a key of its own writes "1" or "0"
 * straight to that key, while two boxes share one key that is set whenever either is checked and
 * cleared only when the last of the two is unchecked. Recorder stands in for the setting writer
 * and keeps each key and value in call order, so the tests compare the exact writes.
 */
#include "app/task_boxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/settings.h"

namespace vxmr::app {
namespace {

using Writes = std::vector<std::pair<std::string, std::string>>;

struct Recorder {
  Writes writes;
  SettingWriter writer() {
    // The writer captures this, so the Recorder must outlive every call to it.
    return [this](std::string_view k, std::string_view v) { writes.emplace_back(k, v); };
  }
};

TEST(TaskBoxes, OwnKeyRule) {
  for (ControlId box : {选择框_日常任务, 选择框_广寒宫寻宝, 选择框_升级技能}) {
    auto key = own_key_of(box);
    ASSERT_TRUE(key);
    for (bool checked : {true, false}) {
      Recorder r;
      apply_own_key_rule(*key, checked, r.writer());
      EXPECT_EQ(r.writes, (Writes{{std::string(*key), checked ? "1" : "0"}}));
    }
  }
  EXPECT_FALSE(own_key_of(选择框_一键50级));
  EXPECT_FALSE(own_key_of(选择框_主线任务));
  EXPECT_TRUE(has_shared_key(选择框_一键50级));
  EXPECT_TRUE(has_shared_key(选择框_主线任务));
  EXPECT_FALSE(has_shared_key(选择框_日常任务));
}

TEST(TaskBoxes, SharedKeyRule) {
  const std::string key(setting_key::kOneKeyLevel);
  struct Case {
    const char* what;
    bool clicked_now_checked, level50, main_quest;
    Writes want;
  } cases[] = {
      {"check main quest alone", true, false, true, {{key, "1"}}},
      {"check level 50 alone", true, true, false, {{key, "1"}}},
      {"check the second of two", true, true, true, {{key, "1"}}},
      {"uncheck one of two: nothing", false, true, false, {}},
      {"uncheck the other of two: nothing", false, false, true, {}},
      {"uncheck the last", false, false, false, {{key, "0"}}},
  };
  for (const auto& c : cases) {
    Recorder r;
    // level50 and main_quest give both boxes' states after the click, which is why "uncheck the
    // last" passes both as false.
    apply_shared_key_rule(c.clicked_now_checked, c.level50, c.main_quest, r.writer());
    EXPECT_EQ(r.writes, c.want) << c.what;
  }
}

}  // namespace
}  // namespace vxmr::app
