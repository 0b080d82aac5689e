// What of the game the player's screen cannot show: a page zoomed past the
// browser's viewport, a game taller than the screen, the task bar over its
// bottom bar. The routines play what can be seen (a hidden part is black in
// the frames); the run log and a tray balloon say which part is hidden and
// what would help, once each time it changes.
#pragma once

#include <functional>
#include <string>

namespace vxmr::engine {

// The docked browser's left edge lies this far past the screen's left edge
// (its frame out of sight), so the first pixels of the game may be off the
// screen on purpose: up to this many are no part hidden.
inline constexpr int kDockedPastLeftEdge = 20;

// The game window's size and how many of its pixels, at each side, cannot
// be seen.
struct OnScreen {
  int width = 0, height = 0;
  int hidden_left = 0, hidden_top = 0, hidden_right = 0, hidden_bottom = 0;
  bool whole() const {
    return hidden_left <= kDockedPastLeftEdge && hidden_top <= 0 && hidden_right <= 0 && hidden_bottom <= 0;
  }
  bool operator==(const OnScreen&) const = default;
};

// The run log's line when what can be seen went from `before` to `now`
// (the same window): which sides are cut off and what would help, or that it
// can be seen whole again; empty when nothing a player should hear changed.
std::string visibility_line(const OnScreen& before, const OnScreen& now);
// The tray balloon's shorter text for a game that cannot be seen whole.
std::string visibility_balloon(const OnScreen& now);

// How the player is told in the tray (a balloon); called on a searching
// thread, so it must only hand the text on. None until the program sets it.
void set_visibility_notice(std::function<void(const std::string& text)> notice);
void tell_visibility(const std::string& text);

}  // namespace vxmr::engine
