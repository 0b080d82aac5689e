#include "engine/screen/binding.h"

#include "base/file_path.h"
#include "base/run_log.h"
#include "engine/screen/game_screen.h"
#include "engine/screen/game_view.h"
#include "engine/screen/input.h"
#include "engine/screen/platform.h"

namespace vxmr::engine {
namespace {

constexpr int kGamePointX = 500, kGamePointY = 500;      // inside the docked browser's page
constexpr int kParkRightGap = 50, kParkBottomGap = 100;  // cursor parked away from the game
// What is always on the game's screen, whatever it is doing: the scale is
// measured from these. The quest button shows while a quest is offered; the
// entry screen's button is all a browser opened again shows at first.
inline constexpr Stems kLandmarks{"bianqiang", "renwu", "jinruyouxi"};

}  // namespace

void place_browser(WindowHandle browser, const Placement& place) {
  platform().move_window(browser, place.left, place.top, place.width, place.height, false);
}

std::optional<WindowHandle> run_binding_sequence(const EngineConfig& config) {
  GameView& view = game_view();
  view.set_resource_path(utf8_of(config.resource_dir));
  view.load_dictionary(utf8_of(config.resource_dir / "text_lib.txt"));
  move_cursor_to(0, kGamePointX, kGamePointY);
  const WindowHandle under = platform().window_under_cursor();
  auto park_cursor = [&] {
    move_cursor_to(0, config.screen_width - kParkRightGap, config.screen_height - kParkBottomGap);
  };
  if (!platform().can_be_game(under)) {
    // No browser at the game point (it was closed or moved away): whatever
    // is there (the desktop, the task bar, the assistant) is not the game,
    // and a click posted to it would land there. Nothing is bound: every
    // search finds nothing, so no routine clicks, until a start finds the
    // game again.
    view.unbind();
    park_cursor();
    run_log("start: no browser at the game point; nothing bound, nothing will be clicked");
    return std::nullopt;
  }
  const WindowHandle browser = platform().root_owner(under);
  place_browser(browser, config.browser_place);
  park_cursor();
  view.bind(under);
  run_log("start: bound the game window " + platform().describe_window(under) + " in the browser " +
          platform().describe_window(browser));
  // Placed and parked first: the browser's final size is the one measured,
  // at the first search (on the thread that searches, never the window's).
  view.set_landmarks(reference_files(kLandmarks, config.plain_image_set));
  return browser;
}

}  // namespace vxmr::engine
