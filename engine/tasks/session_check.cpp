#include "engine/tasks/session_check.h"

#include "engine/core/clock.h"
#include "engine/routines/references.h"
#include "engine/screen/game_view.h"
#include "engine/screen/platform.h"

namespace vxmr::engine {

std::optional<SessionBreak> look_for_break(const GameScreen& screen) {
  const WindowHandle window = game_view().window();
  if (window == 0) return std::nullopt;
  int x = 0, y = 0;
  if (!platform().client_origin(window, x, y)) return SessionBreak::kWindowGone;
  // The dialog shows over the game, the bottom bar beside it: looked for first.
  if (screen.find(refs::kReconnectButton)) return SessionBreak::kReconnectDialog;
  if (screen.find(refs::kBecomeStronger)) return std::nullopt;
  if (screen.find(refs::kEnterGame)) return SessionBreak::kEntryScreen;
  // A window that cannot be copied at all (a hung game) shows nothing either;
  // that is not a page without a game, and a reload queued in a hung window
  // would only send a game that comes back to its entry screen.
  if (!game_view().area_signature({0, 0, 1, 1})) return std::nullopt;
  return SessionBreak::kNoGame;
}

std::optional<SessionBreak> confirmed_break(const GameScreen& screen) {
  const auto first = look_for_break(screen);
  if (!first) return std::nullopt;
  pause_ms(kConfirmBreakMs);
  const auto second = look_for_break(screen);
  return second == first ? second : std::nullopt;
}

}  // namespace vxmr::engine
