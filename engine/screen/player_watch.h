// Sharing the game with its player while the tasks run. From the player's
// first input (player_detector.h) every worker is paused: no click, cursor
// move or key reaches the game, and each routine waits at its next
// checkpoint (a routine between a search and its click looks again after;
// an upkeep pass goes on where it was). Once the player has left the game
// alone for the idle time, every worker goes on by itself. The run log has a
// line at each handover, the day's line counts them, and the tray tip shows
// the player's time (player_status).
//
// One watch for the process, begun by the start and ended by the stop. The
// system's side (player_watch_win.cpp: low-level input hooks on a thread of
// their own) feeds it; natively nothing does, and tests feed it by hand.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "engine/screen/player_detector.h"

namespace vxmr::engine {

// How long the player leaves the game alone before the assistant goes on,
// unless the settings say otherwise.
inline constexpr std::chrono::seconds kDefaultPlayerIdle{10};

// Begins the watch (and the system's input hooks) with that idle time; 0
// watches nothing and the assistant plays as it always has.
void begin_player_watch(std::chrono::milliseconds idle);
// Ends it. A player's time under way ends with it: the workers are let go
// (the stop that ends the watch is ending them anyway), and the log says so.
void end_player_watch();

// Whether the watch is on (begun with an idle time above 0).
bool player_watch_on();

// The steady clock's milliseconds, as the watch counts them.
std::int64_t player_watch_now_ms();

// The system's side: one input event, and the time passing without any.
void player_input(const InputEvent& e);
void player_watch_tick(std::int64_t now_ms);
// When player_watch_tick has something to do: the end of the player's time
// if no further input comes (nothing while the player does not have it).
std::optional<std::int64_t> player_watch_deadline();

// The engine placed the real pointer at screen point (x, y).
void note_own_cursor_move(int x, int y);
// Whether the player's hand has rested anywhere for the idle time (always
// while the watch is off): the real pointer may be taken from it.
bool player_hand_idle();

// What the tray tip shows: the player has the game, and the assistant goes
// on at goes_on_at unless the player keeps on.
struct PlayerStatus {
  std::chrono::system_clock::time_point goes_on_at;
};
std::optional<PlayerStatus> player_status();

// The system's input hooks (player_watch_win.cpp; none natively): began
// with the watch, they call player_input and player_watch_tick.
void begin_input_hooks();
void end_input_hooks();

}  // namespace vxmr::engine
