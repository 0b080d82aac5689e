// The game window and how the engine looks at it: the binding made at every
// start, the game size, the two search regions, the choice of image set and
// the way a find result becomes a click point.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "base/window_handle.h"
#include "engine/engine_config.h"
#include "scan/search_types.h"

namespace vxmr::engine {

// Written by the binding sequence and by every size refresh, read by all
// engine threads: atomics, any recent value will do.
inline std::atomic<WindowHandle> game_window{0};
inline std::atomic<int> game_width{0};
inline std::atomic<int> game_height{0};

inline constexpr double kSimilarity = 0.9;

// The game redraws about 25 times a second; a capture or a search repeated
// sooner sees the same pixels.
inline constexpr int kGameFrameMs = 40;
inline constexpr int kDirection = 0;

// Outer size of a window; 0 when it is gone.
int window_width(WindowHandle window);
int window_height(WindowHandle window);

// game_width and game_height from game_window.
void refresh_game_size();

// Left edge of the quest tracker (the right quarter): width / 4 * 3 in double
// precision, truncated toward zero (1001 gives 750).
int quest_tracker_left(int width);

scan::Region full_region();
scan::Region quest_tracker_region();

// The plain image set is for Windows 6.1 (code 5); every other code takes
// the _xp set.
inline bool uses_plain_set(int os_code) { return os_code == 5; }

// A file list in the chosen set: "_xp" goes before ".bmp" in every entry.
std::string in_image_set(std::string_view file_list, bool plain);

// A point from a find result: nothing for "-1|-1|-1" (or anything that is
// not three integers), else its x and y.
struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};
std::optional<Point> found_point(std::string_view find_result);

// The browser's one placement, left of the docked assistant.
void place_browser(WindowHandle browser, const Placement& place);

// Run by every start before any thread: resource folder, dictionary, the game
// window under screen point (500, 500), its browser docked, the cursor parked,
// the game bound for background capture. Gives the browser that holds the
// game. Nothing, and nothing bound or moved, when the window under the game
// point cannot be the game (Platform::can_be_game).
std::optional<WindowHandle> run_binding_sequence(const EngineConfig& config);

}  // namespace vxmr::engine
