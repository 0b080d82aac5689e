#include "app/task_boxes.h"

#include "app/settings.h"

namespace vxmr::app {

std::optional<std::string_view> own_key_of(ControlId box) {
  switch (box) {
    case 选择框_日常任务: return setting_key::kDailyQuest;
    case 选择框_广寒宫寻宝: return setting_key::kTreasureHunt;
    case 选择框_升级技能: return setting_key::kUpgradeSkills;
    default: return std::nullopt;
  }
}

bool has_shared_key(ControlId box) { return box == 选择框_一键50级 || box == 选择框_主线任务; }

void apply_own_key_rule(std::string_view key, bool now_checked, const SettingWriter& write) {
  write(key, now_checked ? "1" : "0");
}

void apply_shared_key_rule(bool clicked_now_checked, bool level50_checked, bool main_quest_checked,
                           const SettingWriter& write) {
  if (clicked_now_checked) write(setting_key::kOneKeyLevel, "1");
  if (!level50_checked && !main_quest_checked) write(setting_key::kOneKeyLevel, "0");
}

}  // namespace vxmr::app
