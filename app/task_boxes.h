// The task check-boxes: which tick of the settings file each keeps, and what
// a click on one writes there. The window calls the rules after the box's
// state has changed; they change only the file.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "app/window_layout.h"
#include "engine/tasks/roster.h"
#include "engine/routines/upkeep.h"

namespace vxmr::app {

struct TaskBox {
  ControlId box;
  std::string_view tick;  // the settings key: a routine's (engine/tasks/roster.h) or the skill check's
  bool restored;          // ticked at start-up as the file has it
};

inline constexpr std::array<TaskBox, 5> kTaskBoxes = {{
    {选择框_一键50级, engine::roster_row(engine::Routine::kMainQuest).tick, true},
    // A second box for the main quest: it shares the tick and always starts
    // unticked.
    {选择框_主线任务, engine::roster_row(engine::Routine::kMainQuest).tick, false},
    {选择框_日常任务, engine::roster_row(engine::Routine::kDailyQuest).tick, true},
    {选择框_广寒宫寻宝, engine::roster_row(engine::Routine::kTreasureHunt).tick, true},
    {选择框_升级技能, engine::kUpgradeSkillsTick, true},
}};

using SettingWriter = std::function<void(std::string_view key, std::string_view value)>;

// The key a box writes by the own-key rule, if it is such a box: one whose
// tick no other box shares.
std::optional<std::string_view> own_key_of(ControlId box);

// 选择框_一键50级 and 选择框_主线任务 share the main quest's tick.
bool has_shared_key(ControlId box);

// Own-key rule: "1" when the box is now checked, "0" when unchecked.
void apply_own_key_rule(std::string_view key, bool now_checked, const SettingWriter& write);

// Shared-key rule, for the main quest's tick: "1" when the clicked box is now
// checked; "0" when both boxes are unchecked; otherwise nothing.
void apply_shared_key_rule(bool clicked_now_checked, bool level50_checked, bool main_quest_checked,
                           const SettingWriter& write);

}  // namespace vxmr::app
