#include "engine/tasks/recovery.h"

#include <string>

#include "base/run_log.h"
#include "engine/core/clock.h"
#include "engine/core/engine_config.h"
#include "engine/routines/give_ups.h"
#include "engine/routines/references.h"
#include "engine/screen/binding.h"
#include "engine/screen/game_view.h"
#include "engine/screen/input.h"
#include "engine/tasks/session_check.h"

namespace vxmr::engine {
namespace {

// Opens the browser anew and binds the game in it, as a start does. False
// when there is no browser to open or no game came up at the game point.
bool reopen_and_bind(const EngineConfig& config) {
  if (!config.reopen_browser || !config.reopen_browser()) {
    run_log("recovery: the browser could not be launched");
    return false;
  }
  pause_ms(kPauseAfterStepMs[std::size_t(RecoveryStep::kReopenBrowser)]);
  const auto browser = run_binding_sequence(config);
  if (!browser) return false;
  if (config.browser_reopened) config.browser_reopened(*browser);
  return true;
}

// One try of a step. False when it could not even be made (what it would
// press is not there, no browser came up): the screen shows why next.
bool make_step(RecoveryStep step, const GameScreen& screen) {
  switch (step) {
    case RecoveryStep::kReconnect: return screen.click(screen.find(refs::kReconnectButton), 5, 5).has_value();
    case RecoveryStep::kEnterGame: return screen.click(screen.find(refs::kEnterGame), 5, 5).has_value();
    case RecoveryStep::kReloadPage:
      if (game_view().window() == 0) return false;
      press_reload(game_view().window());
      return true;
    case RecoveryStep::kReopenBrowser: return reopen_and_bind(*current_config());
    case RecoveryStep::kGiveUp: return false;
  }
  return false;
}

std::string try_text(RecoveryStep step, const LadderTries& tries) {
  return std::string(step_text(step)) + " (try " + std::to_string(tries.of(step)) + " of " +
         std::to_string(kTriesPerStep[std::size_t(step)]) + ")";
}

// After a step: what breaks the session now. A browser opened again that
// brought no game leaves the game's window gone, whatever was bound before.
std::optional<SessionBreak> after_step(RecoveryStep step, bool made, const GameScreen& screen) {
  if (step == RecoveryStep::kReopenBrowser) {
    if (!made) return SessionBreak::kWindowGone;
  } else {
    pause_ms(kPauseAfterStepMs[std::size_t(step)]);
  }
  return look_for_break(screen);
}

void fail(TaskThreads& threads, SessionBreak seen) {
  give_up(GiveUp::kRecoveryFailed, "the game did not come back: " + std::string(break_text(seen)) +
                                       "; every step was tried, the tasks end");
  threads.end_routines();
  if (const auto& ended = current_config()->tasks_ended) ended();
}

}  // namespace

bool recover(TaskThreads& threads, SessionBreak seen) {
  const GameScreen screen;
  threads.hold_routines_for_recovery();
  run_log("recovery: " + std::string(break_text(seen)) + "; the routines wait");
  LadderTries tries;
  for (;;) {
    const RecoveryStep step = next_step(seen, tries);
    if (step == RecoveryStep::kGiveUp) break;
    ++tries.made[std::size_t(step)];
    run_log("recovery: " + try_text(step, tries));
    const bool made = make_step(step, screen);
    const auto now = after_step(step, made, screen);
    if (!now) {
      report_outcome(recovered_outcome(tries));
      threads.release_routines_after_recovery();
      return true;
    }
    if (*now != seen) run_log("recovery: now " + std::string(break_text(*now)));
    seen = *now;
  }
  fail(threads, seen);
  return false;
}

}  // namespace vxmr::engine
