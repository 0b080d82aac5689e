// The shared steps of every routine: search, then click at the found point
// plus the call site's offset. Each search and click passes the calling
// worker's checkpoint (in the plugin and in click_at).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/binding.h"

namespace vxmr::engine {

// find_image over a region with similarity 0.9 and direction 0.
std::string find_image_in(const scan::Region& r, std::string_view files, std::string_view delta_colour);
// find_text over a region with similarity 0.9.
std::string find_text_in(const scan::Region& r, std::string_view text, std::string_view colour);

// Clicks game_window at the result's point plus (dx, dy) when something was
// found, and waits for the window to draw what the click did (redraw.h);
// returns the point clicked (before the offset).
//
// A routine paused between a search and the click on what it found comes
// back to a screen that may have changed: when find_result is this worker's
// last search and the worker was paused since, the search is made again and
// its answer clicked instead (or nothing, when it is gone).
std::optional<Point> click_found(std::string_view find_result, int dx = 0, int dy = 0);
// The same without the wait for the redraw, for a click made again and again
// with long pauses between: find_result becomes what was looked up again
// after a pause, so the next click goes where the element is now.
std::optional<Point> click_again(std::string& find_result, int dx = 0, int dy = 0);

inline bool found(std::string_view find_result) { return find_result != "-1|-1|-1"; }

// A dictionary text in the chosen set: the plain name or its _xp twin.
inline std::string_view in_text_set(std::string_view plain_text, std::string_view xp_text, bool plain) {
  return plain ? plain_text : xp_text;
}

}  // namespace vxmr::engine
