// What a start gives the engine: where the reference images are, which image
// set the game draws with, the screen and the browser's place, and the
// player's ticks. The engine reads nothing else of the program around
// it, so a test or another program can start it with a configuration of its
// own.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "base/window_handle.h"

namespace vxmr::engine {

class GameScreen;
struct Found;
// Asked before every click, on the clicking thread, with what is about to be
// clicked: true when the game would refuse the click now. It may look at the
// screen. The routines know the game's rules (routines/upkeep.h); the screen
// only asks.
using ClickGuard = bool (*)(const GameScreen& screen, const Found& target);

// Whether the player has ticked the task box whose tick the settings file
// keeps under `key` (a routine's, roster.h, or the skill check's,
// routines/upkeep.h), asked afresh at every call: a tick made while the
// tasks run counts from the task loop's or the upkeep's next cycle. May be
// called from any engine thread.
using TaskTicks = std::function<bool(std::string_view key)>;

// A window's outer rectangle on the screen.
struct Placement {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const Placement&) const = default;
};

struct EngineConfig {
  std::filesystem::path resource_dir;       // the reference images and the dictionary text_lib.txt
  bool plain_image_set = false;             // the plain references, or their _xp twins
  int screen_width = 0, screen_height = 0;  // the cursor is parked near the bottom-right corner
  Placement browser_place;                  // where the game's browser is docked
  TaskTicks ticked;                         // nothing is ticked without it
  ClickGuard click_guard = nullptr;         // set by the start (task_engine.h); none: every click is made
  // Launches the browser program with the start page, as the start-up does
  // (a browser that still runs takes the page in its window); false when it
  // could not be launched. Called on the task loop's thread by a recovery
  // (tasks/recovery.h), which then binds the new game window. None: a
  // recovery cannot open a browser.
  std::function<bool()> reopen_browser;
  // Told, on the task loop's thread, that the tasks ended by themselves (a
  // recovery that failed): the program shows them stopped. It must only hand
  // the news on.
  std::function<void()> tasks_ended;
  // Told, on the task loop's thread, the browser a recovery opened anew and
  // bound (its top-level window): the program's own idea of the browser (to
  // dock, to hide in the background) follows. It must only hand the news on.
  std::function<void(WindowHandle)> browser_reopened;
  // How long the player leaves the game alone before the routines go on
  // after the player took it (screen/player_watch.h); 0: the player's input
  // is not watched.
  std::chrono::milliseconds player_idle{0};
};

// The configuration of the last start, for every engine thread. A worker
// of an earlier start that is still ending keeps the one it began with.
std::shared_ptr<const EngineConfig> current_config();
void set_current_config(EngineConfig config);

// Shorthands over current_config().
bool task_ticked(std::string_view key);
bool plain_image_set();

// The plain image set is for Windows 6.1 (code 5); every other code takes
// the _xp set.
inline bool uses_plain_set(int os_code) { return os_code == 5; }

}  // namespace vxmr::engine
