#include "engine/tasks/session_check.h"

#include <algorithm>
#include <array>

#include "engine/core/clock.h"
#include "engine/routines/references.h"
#include "engine/routines/upkeep.h"
#include "engine/screen/game_view.h"
#include "engine/screen/platform.h"

namespace vxmr::engine {

bool shows_plain_page(const scan::Image& frame) {
  if (frame.width() <= 0 || frame.height() <= 0) return false;
  // Colours counted at 4 bits a channel, every fourth pixel both ways.
  std::array<int, 4096> counts{};
  int samples = 0;
  for (int y = 0; y < frame.height(); y += 4)
    for (int x = 0; x < frame.width(); x += 4) {
      const scan::Argb p = frame.at(x, y);
      ++counts[(scan::red_of(p) >> 4) << 8 | (scan::green_of(p) >> 4) << 4 | scan::blue_of(p) >> 4];
      ++samples;
    }
  return *std::max_element(counts.begin(), counts.end()) >= samples * kPlainPageShare;
}

bool refused_by_the_game(const GameScreen& screen, const Found& target) {
  if (refused_under_revive_dialog(screen, target)) return true;
  return !target.is(refs::kReconnectButton) && screen.find(refs::kReconnectButton).has_value();
}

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
  // Only a page that is plainly not the game is reloaded: a panel, a dialog
  // or the treasure area over the bottom bar, a screen too small to show it,
  // or a zoom not recognised hide 变强 as well, and a reload there would
  // throw away what the player or a routine was doing.
  const auto frame = game_view().last_frame();
  if (!frame || !shows_plain_page(*frame)) return std::nullopt;
  // The game's own death screen covers all of it in one dark colour under
  // the revive dialog: that is the game, and the upkeep's revive uncovers it.
  if (screen.find(refs::kRevive)) return std::nullopt;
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
