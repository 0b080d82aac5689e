// What a click on a task check-box writes to the settings file. The window
// calls these after the box's state has changed; they change only the file.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "app/window_layout.h"

namespace vxmr::app {

using SettingWriter = std::function<void(std::string_view key, std::string_view value)>;

// The key a box writes by the own-key rule, if it is such a box.
std::optional<std::string_view> own_key_of(ControlId box);

// 选择框_一键50级 and 选择框_主线任务 share "一键升级".
bool has_shared_key(ControlId box);

// Own-key rule: "1" when the box is now checked, "0" when unchecked.
void apply_own_key_rule(std::string_view key, bool now_checked, const SettingWriter& write);

// Shared-key rule: "1" when the clicked box is now checked; "0" when both
// boxes are unchecked; otherwise nothing.
void apply_shared_key_rule(bool clicked_now_checked, bool level50_checked, bool main_quest_checked,
                           const SettingWriter& write);

}  // namespace vxmr::app
