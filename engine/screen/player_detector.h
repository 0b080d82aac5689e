// Telling the player's hand from the assistant's own: fed every mouse and key
// event the system sees, with where it went and whether a program made it,
// it says when the player takes the game and when the player has left it
// alone long enough for the assistant to go on.
//
// The player's input is
// - a mouse move, button or wheel over the game window, or
// - a key while the game's browser is in front,
// made by a hand on a device. Not the player's: an event a program injected
// (the system marks those), anything elsewhere on the screen, and the moves
// the assistant's own cursor placing causes (some systems report the
// pointer's jump as a move like any other). Clicks the assistant posts never
// pass here at all: they go straight to the game's queue.
//
// Portable and clock-free: times come in with the events, in milliseconds
// of a steady clock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace vxmr::engine {

struct InputEvent {
  enum class Kind { kMove, kButton, kWheel, kKey };
  Kind kind = Kind::kMove;
  bool injected = false;  // made by a program, as the system marks it
  bool at_game = false;   // mouse: over the game window; key: its browser in front
  int x = 0, y = 0;       // mouse: the screen point
  std::int64_t at_ms = 0;
};

// How long after one of the assistant's placings a move reported to its
// point is taken for the report of that placing.
inline constexpr std::int64_t kOwnMoveEchoMs = 1000;

class PlayerDetector {
 public:
  // idle_ms: how long the player must leave the game alone before the
  // assistant goes on; 0 turns the watch off (nothing is ever the player's).
  explicit PlayerDetector(std::int64_t idle_ms) : idle_ms_(idle_ms) {}

  enum class Change { kNone, kTookOver, kWentOn };

  // The assistant placed the real pointer at screen point (x, y) at at_ms.
  void own_cursor_move(int x, int y, std::int64_t at_ms);
  // Call on_time(e.at_ms) first: an idle spell that ended before the event
  // is told apart from the takeover the event may begin.
  Change on_input(const InputEvent& e);
  // Time passing without input: the player's time ends once idle.
  Change on_time(std::int64_t now_ms);

  bool player_has_game() const { return since_ms_.has_value(); }
  // When the player took the game; when the assistant goes on without
  // further input (only while the player has it).
  std::optional<std::int64_t> took_over_at() const { return since_ms_; }
  std::optional<std::int64_t> goes_on_at() const;
  std::int64_t idle_ms() const { return idle_ms_; }
  // Whether the player's hand has rested for the idle time anywhere on the
  // screen (before the assistant takes the real pointer from it); always
  // while the watch is off.
  bool hand_idle(std::int64_t now_ms) const;

 private:
  bool players(const InputEvent& e);
  bool echoes_own_move(const InputEvent& e) const;

  std::int64_t idle_ms_;
  std::optional<std::int64_t> since_ms_;  // the player's time began
  std::int64_t last_input_ms_ = 0;        // the player's last input
  std::optional<std::int64_t> last_hand_ms_;  // the hand's last input anywhere
  // Where the pointer is as far as known: a move that does not leave it
  // moves nothing, and the assistant's own placing ends there.
  std::optional<std::pair<int, int>> pointer_;
  // The assistant's last placings: the system may report two jumps made in
  // quick succession after both were made, the first one last.
  struct OwnMove {
    int x = 0, y = 0;
    std::int64_t at_ms = 0;
    bool made = false;
  };
  std::array<OwnMove, 4> own_{};
  std::size_t next_own_ = 0;
};

}  // namespace vxmr::engine
