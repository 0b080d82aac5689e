/*
 * Maps each task check-box to its settings key and decides what a click writes. row_of and
 * boxes_with scan kTaskBoxes linearly; a key held by exactly one box follows the own-key rule, and
 * the main quest's key, held by two boxes, follows the shared-key rule.
 */
#include "app/task_boxes.h"

#include <algorithm>

namespace vxmr::app {
namespace {

const TaskBox* row_of(ControlId box) {
  for (const TaskBox& b : kTaskBoxes)
    if (b.box == box) return &b;
  return nullptr;
}

// How many boxes keep this tick.
std::size_t boxes_with(std::string_view tick) {
  // Counts by comparing key text, so two boxes share a tick exactly when their strings are equal.
  return std::size_t(std::count_if(kTaskBoxes.begin(), kTaskBoxes.end(), [&](const TaskBox& b) { return b.tick == tick; }));
}

constexpr std::string_view kSharedTick = engine::roster_row(engine::Routine::kMainQuest).tick;

}  // namespace

std::optional<std::string_view> own_key_of(ControlId box) {
  const TaskBox* b = row_of(box);
  if (!b || boxes_with(b->tick) != 1) return std::nullopt;
  return b->tick;
}

bool has_shared_key(ControlId box) {
  const TaskBox* b = row_of(box);
  return b && boxes_with(b->tick) > 1;
}

void apply_own_key_rule(std::string_view key, bool now_checked, const SettingWriter& write) {
  write(key, now_checked ? "1" : "0");
}

void apply_shared_key_rule(bool clicked_now_checked, bool level50_checked, bool main_quest_checked,
                           const SettingWriter& write) {
  if (clicked_now_checked) write(kSharedTick, "1");
  // Unticking one box while the other stays ticked writes nothing, so the tick keeps "1"; "0" is
  // written only when both boxes are clear.
  if (!level50_checked && !main_quest_checked) write(kSharedTick, "0");
}

}  // namespace vxmr::app
