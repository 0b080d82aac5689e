/*
 * Decides, event by event, whether input is the player's hand and turns that into takeover and
 * go-on changes. own_cursor_move records the assistant's placings in a four-slot ring along with
 * the known pointer; players() rejects injected events, moves that change nothing or echo a
 * placing, and anything away from the game. on_input starts the player's time; on_time ends it
 * after idle_ms without such input.
 */
#include "engine/screen/player_detector.h"

#include <utility>

namespace vxmr::engine {

void PlayerDetector::own_cursor_move(int x, int y, std::int64_t at_ms) {
  pointer_ = std::make_pair(x, y);
  own_[next_own_] = {x, y, at_ms, true};
  // The fifth placing overwrites the first.
  next_own_ = (next_own_ + 1) % own_.size();
}

bool PlayerDetector::echoes_own_move(const InputEvent& e) const {
  for (const OwnMove& m : own_)
    if (m.made && m.x == e.x && m.y == e.y && e.at_ms >= m.at_ms && e.at_ms - m.at_ms <= kOwnMoveEchoMs) return true;
  return false;
}

bool PlayerDetector::players(const InputEvent& e) {
  bool hand = !e.injected;
  if (e.kind != InputEvent::Kind::kKey) {
    const auto point = std::make_pair(e.x, e.y);
    // The report of a jump the assistant made lands where it placed the
    // pointer; a move to where the pointer already is moved nothing.
    if (e.kind == InputEvent::Kind::kMove && (pointer_ == point || echoes_own_move(e))) hand = false;
    pointer_ = point;
  }
  // Set for the hand's input anywhere, before the at_game check.
  if (hand) last_hand_ms_ = e.at_ms;
  return hand && e.at_game;
}

bool PlayerDetector::hand_idle(std::int64_t now_ms) const {
  return idle_ms_ <= 0 || !last_hand_ms_ || now_ms - *last_hand_ms_ >= idle_ms_;
}

PlayerDetector::Change PlayerDetector::on_input(const InputEvent& e) {
  // With the watch off, players() is not called, so the pointer and hand times are not updated.
  if (idle_ms_ <= 0 || !players(e)) return Change::kNone;
  last_input_ms_ = e.at_ms;
  // Further input only pushes the end of the player's time.
  if (since_ms_) return Change::kNone;
  since_ms_ = e.at_ms;
  return Change::kTookOver;
}

PlayerDetector::Change PlayerDetector::on_time(std::int64_t now_ms) {
  // Last input at 3000 with idle 10000: 12999 changes nothing, 13000 goes on.
  if (!since_ms_ || now_ms - last_input_ms_ < idle_ms_) return Change::kNone;
  since_ms_.reset();
  return Change::kWentOn;
}

std::optional<std::int64_t> PlayerDetector::goes_on_at() const {
  if (!since_ms_) return std::nullopt;
  return last_input_ms_ + idle_ms_;
}

}  // namespace vxmr::engine
