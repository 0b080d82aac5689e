// What the assistant did and saw, told in the run log as it happens, one line
// each ("outcome: quest step answered (领取奖励)"), and counted since the
// tasks started, so the day can be told in one line (every hour and at stop)
// and in short on the tray icon's tip. Only what the routines did and saw:
// nothing here reads the game's state beyond their searches.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "capture/captured.h"

namespace vxmr::engine {

enum class Outcome {
  kQuestStep,        // a quest's step button or pop-up answered
  kQuestFinished,    // a quest done as far as the assistant can tell
  kHuntJoined,       // the treasure area entered
  kOreGathered,      // one ore clicked through its digs
  kHuntCompleted,    // the treasure area left with the completion text seen
  kHuntLeftEarly,    // the treasure area left without it
  kPotionsBought,    // the purchase confirmed and the shop's windows closed
  kRevived,          // the revive dialog answered
  kSkillUpgraded,    // one upgrade clicked
  kSkillPanelClosed,  // the skill panel closed after the upgrades
  // The game's session broke and was brought back (tasks/recovery.h), by
  // the highest step the recovery used.
  kReconnected,      // 重新连接 answered
  kEnteredAgain,     // 进入游戏 pressed on the entry screen
  kPageReloaded,     // the page reloaded
  kBrowserReopened   // the browser opened again and the game bound anew
};
inline constexpr int kOutcomeKinds = int(Outcome::kBrowserReopened) + 1;

struct DayCounts {
  std::array<std::uint64_t, kOutcomeKinds> outcomes{};
  std::uint64_t give_ups = 0;
  std::uint64_t captures = 0, from_screen = 0, without_frame = 0;
  // The player took the game this often, and kept it so long in all.
  std::uint64_t handovers = 0;
  std::uint64_t player_ms = 0;

  std::uint64_t of(Outcome kind) const { return outcomes[std::size_t(kind)]; }
  std::uint64_t recoveries() const;
};

// Logs the outcome's line (with `detail`, such as a button's or an ore's
// name, in brackets when given) and counts it.
void report_outcome(Outcome kind, std::string_view detail = {});
void count_give_up();
// A capture made for the searches, as it came (the game view counts each).
void count_capture(capture::Captured captured);
// The player had the game for player_ms, and has left it to the assistant.
void count_handover(std::uint64_t player_ms);

// Since the tasks last started (reset_day_counts).
DayCounts day_counts();
void reset_day_counts();

// The whole day in one run-log line:
// "day: quests 3 (steps 12), treasure 1 joined, 1 completed, 0 left early, ore 6, potions 2,
//  revivals 1, skills 4 (panels closed 2); recovered 2 (reconnected 1, entered 0, reloaded 1,
//  reopened 0); give-ups 0; captures 900: 0 % from the screen, 0 % without a frame", and
//  "; handovers 2 (the player's 95 s)" on a day the player took the game.
std::string day_line(const DayCounts& counts);
// The same in short for the tray tip: the activities that happened, as a
// player names them ("任务3 寻宝1 矿6 药2 复活1 技能4 恢复2 放弃1 让手2"); "" before any.
std::string day_in_short(const DayCounts& counts);

}  // namespace vxmr::engine
