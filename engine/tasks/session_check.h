// Whether the game's session is whole, from the screen alone: the task loop
// looks at every cycle, before it gives a turn.
#pragma once

#include <optional>

#include "engine/screen/game_screen.h"
#include "scan/image.h"
#include "engine/tasks/recovery_ladder.h"

namespace vxmr::engine {

// Whether a frame is one plain colour but for a few words and an icon (a
// browser's error page, a blank or black page): at least kPlainPageShare of
// it one colour. Every screen of the game shows far more than that but its
// death screen, which covers the game in one dark colour under the revive
// dialog.
inline constexpr double kPlainPageShare = 0.85;
bool shows_plain_page(const scan::Image& frame);

// What breaks the session now, or nothing while the game can be played: the
// bound window gone, the reconnect dialog, the entry screen, or a frame with
// no game in it (neither of those nor the bottom bar's 变强, which every
// screen of the game shows, and the frame a plain page without the revive
// dialog). Nothing while no window is bound (a start that found no game has
// nothing to recover) or the bound one cannot be copied (a hung game, which
// comes back by itself).
std::optional<SessionBreak> look_for_break(const GameScreen& screen);

// The same, taken only when a second look kConfirmBreakMs later sees the
// same break: a frame caught mid-redraw, or a panel over the bottom bar for
// a moment, is no break.
inline constexpr int kConfirmBreakMs = 2000;
std::optional<SessionBreak> confirmed_break(const GameScreen& screen);

// The game's rules of what it refuses, for every click of a start (the click
// guard, engine_config.h): while the character is dead, the revive dialog
// takes no click but the one on its button (routines/upkeep.h); while the
// connection is lost, the reconnect dialog takes none but 重新连接. A click
// the game refuses changes nothing, yet the routine would take it for done;
// until the task loop sees the break, the routines make none.
bool refused_by_the_game(const GameScreen& screen, const Found& target);

}  // namespace vxmr::engine
