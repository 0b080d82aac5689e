/*
 * Chooses each recovery move from the break the screen shows now and the tries already spent, and
 * names breaks and steps for the run log. A break's own answer comes first, then a reload of the
 * page, then a browser opened anew, each only while its count in kTriesPerStep lasts. When every
 * rung that fits is spent, the result is kGiveUp.
 */
#include "engine/tasks/recovery_ladder.h"

namespace vxmr::engine {
namespace {

// The break's own answer, if the game offers one.
std::optional<RecoveryStep> own_answer(SessionBreak seen) {
  switch (seen) {
    case SessionBreak::kReconnectDialog: return RecoveryStep::kReconnect;
    case SessionBreak::kEntryScreen: return RecoveryStep::kEnterGame;
    case SessionBreak::kNoGame:
    case SessionBreak::kWindowGone: return std::nullopt;
  }
  return std::nullopt;
}

bool tries_left(RecoveryStep step, const LadderTries& tries) {
  return tries.of(step) < kTriesPerStep[std::size_t(step)];
}

}  // namespace

RecoveryStep next_step(SessionBreak seen, const LadderTries& tries) {
  // Example: the reconnect dialog with made {4,0,0,0} has spent its own answer (4 of 4), so the
  // reload with 0 of 2 tries is chosen.
  if (const auto own = own_answer(seen); own && tries_left(*own, tries)) return *own;
  // A page cannot be reloaded in a browser that is gone.
  if (seen != SessionBreak::kWindowGone && tries_left(RecoveryStep::kReloadPage, tries))
    return RecoveryStep::kReloadPage;
  // A gone window reaches this rung directly, so it has at most two tries in all before the
  // give-up.
  if (tries_left(RecoveryStep::kReopenBrowser, tries)) return RecoveryStep::kReopenBrowser;
  return RecoveryStep::kGiveUp;
}

// The highest rung with any try decides: made {4,0,1,0} gives kPageReloaded. With no tries above
// kReconnect, the result is kReconnected.
Outcome recovered_outcome(const LadderTries& tries) {
  if (tries.of(RecoveryStep::kReopenBrowser) > 0) return Outcome::kBrowserReopened;
  if (tries.of(RecoveryStep::kReloadPage) > 0) return Outcome::kPageReloaded;
  if (tries.of(RecoveryStep::kEnterGame) > 0) return Outcome::kEnteredAgain;
  return Outcome::kReconnected;
}

std::string_view break_text(SessionBreak seen) {
  switch (seen) {
    case SessionBreak::kReconnectDialog: return "the game lost its connection (重新连接 shows)";
    case SessionBreak::kEntryScreen: return "the game is back at its entry screen (进入游戏 shows)";
    case SessionBreak::kNoGame: return "no game in the window (an error page or a blank page)";
    case SessionBreak::kWindowGone: return "the game's window is gone (the browser closed)";
  }
  return "";
}

std::string_view step_text(RecoveryStep step) {
  switch (step) {
    case RecoveryStep::kReconnect: return "pressing 重新连接";
    case RecoveryStep::kEnterGame: return "pressing 进入游戏";
    case RecoveryStep::kReloadPage: return "reloading the page (F5 to the browser)";
    case RecoveryStep::kReopenBrowser: return "opening the browser again with the start page";
    case RecoveryStep::kGiveUp: return "giving up";
  }
  return "";
}

}  // namespace vxmr::engine
