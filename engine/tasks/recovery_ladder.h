// The ladder a recovery climbs when the game's session breaks: each break
// has its own answer (the game's dialog, its entry screen), then every break
// climbs the same rungs, a reload of the page and a browser opened anew,
// each a bounded number of tries; when every rung it may use is spent, the
// recovery gives up. Decisions only: recovery.h makes the moves.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "engine/core/outcomes.h"

namespace vxmr::engine {

// What the screen shows instead of a game that can be played.
enum class SessionBreak {
  kReconnectDialog,  // the game lost its server: 重新连接
  kEntryScreen,      // the game is back at its entry screen: 进入游戏
  kNoGame,           // no game in the frame: the browser's error page, a blank page
  kWindowGone,       // the game's window is gone: the browser closed
};

// The rungs, lowest first.
enum class RecoveryStep { kReconnect, kEnterGame, kReloadPage, kReopenBrowser, kGiveUp };
inline constexpr int kRecoverySteps = int(RecoveryStep::kGiveUp);

// Tries of each rung before the next: a lost connection may last longer than
// a few presses of 重新连接, a reload or a new browser that did not help
// twice will not help the third time.
inline constexpr std::array<int, kRecoverySteps> kTriesPerStep = {4, 3, 2, 2};
// The pause after each rung's try, before the screen is looked at again (ms,
// before the clock scale): the game answers its dialog at once, a page loads
// in seconds, a browser starts in more.
inline constexpr std::array<int, kRecoverySteps> kPauseAfterStepMs = {10000, 5000, 15000, 20000};

// The tries made so far in one recovery, by rung.
struct LadderTries {
  std::array<int, kRecoverySteps> made{};
  int of(RecoveryStep step) const { return made[std::size_t(step)]; }
};

// The next move for what the screen shows now: the lowest rung that answers
// it with tries left, or kGiveUp.
RecoveryStep next_step(SessionBreak seen, const LadderTries& tries);

// What a recovery that got the game back tells: the highest rung it used.
Outcome recovered_outcome(const LadderTries& tries);

// For the run log.
std::string_view break_text(SessionBreak seen);
std::string_view step_text(RecoveryStep step);

}  // namespace vxmr::engine
