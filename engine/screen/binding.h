// The binding made at every start: the game window found under the game
// point, its browser docked left of the assistant, the cursor parked, and
// the window bound to the game view (game_view.h) for background capture.
#pragma once

#include <optional>

#include "base/window_handle.h"
#include "engine/core/engine_config.h"

namespace vxmr::engine {

// The browser's one placement, left of the docked assistant.
void place_browser(WindowHandle browser, const Placement& place);

// Run by every start before any thread: resource folder, dictionary, the game
// window under screen point (500, 500), its browser docked, the cursor parked,
// the game bound for background capture. Gives the browser that holds the
// game. Nothing, and nothing bound or moved, when the window under the game
// point cannot be the game (Platform::can_be_game).
std::optional<WindowHandle> run_binding_sequence(const EngineConfig& config);

}  // namespace vxmr::engine
