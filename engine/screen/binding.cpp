#include "engine/screen/binding.h"

#include <charconv>
#include <cmath>

#include "base/file_path.h"
#include "base/run_log.h"
#include "engine/screen/input.h"
#include "engine/screen/platform.h"
#include "engine/screen/game_view.h"

namespace vxmr::engine {
namespace {

constexpr int kGamePointX = 500, kGamePointY = 500;      // inside the docked browser's page
constexpr int kParkRightGap = 50, kParkBottomGap = 100;  // cursor parked away from the game
constexpr std::string_view kXpSuffix = "_xp";
constexpr std::string_view kBmpExtension = ".bmp";

std::string xp_name(std::string_view name) {
  std::string out(name);
  if (name.size() >= kBmpExtension.size() && name.substr(name.size() - kBmpExtension.size()) == kBmpExtension) {
    out.insert(name.size() - kBmpExtension.size(), kXpSuffix);
  } else if (!name.empty()) {
    out.append(kXpSuffix);
  }
  return out;
}

std::optional<int> to_int(std::string_view s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

}  // namespace

int window_width(WindowHandle window) {
  WindowRect r{};
  platform().window_rect(window, r);
  return r.right - r.left;
}

int window_height(WindowHandle window) {
  WindowRect r{};
  platform().window_rect(window, r);
  return r.bottom - r.top;
}

void refresh_game_size() {
  game_width = window_width(game_window);
  game_height = window_height(game_window);
}

int quest_tracker_left(int width) { return static_cast<int>(std::trunc(double(width) / 4.0 * 3.0)); }

scan::Region full_region() { return {0, 0, game_width, game_height}; }

scan::Region quest_tracker_region() {
  const int w = game_width;
  return {quest_tracker_left(w), 0, w, game_height};
}

std::string in_image_set(std::string_view file_list, bool plain) {
  if (plain) return std::string(file_list);
  std::string out;
  size_t start = 0;
  for (;;) {
    size_t bar = file_list.find('|', start);
    out += xp_name(file_list.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) break;
    out += '|';
    start = bar + 1;
  }
  return out;
}

std::optional<Point> found_point(std::string_view r) {
  if (r == "-1|-1|-1") return std::nullopt;
  size_t a = r.find('|');
  if (a == std::string_view::npos) return std::nullopt;
  size_t b = r.find('|', a + 1);
  if (b == std::string_view::npos || r.find('|', b + 1) != std::string_view::npos) return std::nullopt;
  if (!to_int(r.substr(0, a))) return std::nullopt;
  auto x = to_int(r.substr(a + 1, b - a - 1));
  auto y = to_int(r.substr(b + 1));
  if (!x || !y) return std::nullopt;
  return Point{*x, *y};
}

void place_browser(WindowHandle browser, const Placement& place) {
  platform().move_window(browser, place.left, place.top, place.width, place.height, false);
}

std::optional<WindowHandle> run_binding_sequence(const EngineConfig& config) {
  GameView& p = game_view();
  p.set_resource_path(utf8_of(config.resource_dir));
  p.load_dictionary(0, utf8_of(config.resource_dir / "text_lib.txt"));
  move_cursor_to(0, kGamePointX, kGamePointY);
  const WindowHandle under = p.window_under_cursor();
  auto park_cursor = [&] {
    move_cursor_to(0, config.screen_width - kParkRightGap, config.screen_height - kParkBottomGap);
  };
  if (!platform().can_be_game(under)) {
    // No browser at the game point (it was closed or moved away): whatever
    // is there (the desktop, the task bar, the assistant) is not the game,
    // and a click posted to it would land there. Nothing is bound: every
    // search finds nothing, so no routine clicks, until a start finds the
    // game again.
    game_window = 0;
    p.unbind_window();
    park_cursor();
    run_log("start: no browser at the game point; nothing bound, nothing will be clicked");
    return std::nullopt;
  }
  game_window = under;
  const WindowHandle browser = platform().root_owner(under);
  place_browser(browser, config.browser_place);
  park_cursor();
  p.bind_window(under, "dx2", "windows", "windows", 0);
  run_log("start: bound the game window " + platform().describe_window(under) + " in the browser " +
          platform().describe_window(browser));
  return browser;
}

}  // namespace vxmr::engine
