// What the player sees of the assistant at a glance, outside its window: the
// tray icon's tip (status of the tasks) and the global stop key's setting.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/activity.h"

namespace vxmr::app {

// "运行中：日常任务 · 上次：购买药品 10:42"; "已停止" while stopped; the
// activity under way left out when there is none, the last one before the
// first has ended. last_done_hh_mm: the local time the last activity ended.
// A last activity that did not reach its end says so: "上次：购买药品（已停止）
// 10:42" after a stop on its way, "（未完成）" when it gave up. Then the day's
// counts in short (outcomes.h), from the first outcome on: " · 今日：任务3 矿6".
// While the player has the game (player_goes_on_at: the local time the
// routines go on unless the player keeps on), that comes first in place of
// the activity: "玩家操作中，已暂停（10:42:15 继续） · 上次：...".
std::string status_line(bool running, std::string_view now, std::string_view last, std::string_view last_done_hh_mm,
                        engine::ActivityOutcome last_outcome = engine::ActivityOutcome::kDone,
                        std::string_view day_in_short = {}, std::string_view player_goes_on_at = {});

// The tray tip (UTF-8): the fixed text of background mode, then the status
// line on a line of its own, cut at a character's edge to what a tray tip
// holds (127 UTF-16 units).
std::string tray_tip(std::string_view fixed, std::string_view status);

// How long the player leaves the game alone before the routines go on again:
// whole seconds, 0 to kMostPlayerIdleSeconds, 0 turning the watch off.
// Nothing for anything else (the default then, and the run log says so).
inline constexpr std::string_view kPlayerIdleSetting = "玩家空闲秒数";
inline constexpr int kMostPlayerIdleSeconds = 3600;
std::optional<int> parse_player_idle_seconds(std::string_view text);

// The stop key: modifiers (the system's MOD_ALT 1, MOD_CONTROL 2,
// MOD_SHIFT 4, MOD_WIN 8) and a virtual-key code.
struct HotKey {
  unsigned modifiers = 0;
  unsigned key = 0;
  bool operator==(const HotKey&) const = default;
};
inline constexpr std::string_view kStopKeySetting = "停止热键";
inline constexpr std::string_view kDefaultStopKey = "Ctrl+Alt+F12";

// "Ctrl+Alt+F12": modifiers joined by '+' (Ctrl, Alt, Shift, Win, in any
// order and case) and one key (F1-F24, A-Z, 0-9); at least one modifier,
// since a bare key would be taken from every program. Nothing for anything
// else.
std::optional<HotKey> parse_hot_key(std::string_view text);

// The modifiers to register the key with on Windows major.minor: with
// MOD_NOREPEAT (0x4000: a key held down stops once) from 6.1 on; before
// that the flag is unknown and makes the registration fail.
unsigned registration_modifiers(unsigned modifiers, unsigned major, unsigned minor);

// What the run log says of a registration that failed with `error` (the
// system's code; `system_text` its own words for it): a key another program
// holds is named so, any other reason as the system gives it.
std::string hot_key_refusal(unsigned long error, std::string_view system_text);

}  // namespace vxmr::app
