// One visit of the treasure-hunt event: open it from its banner, join, gather
// ore by its coloured names in the right quarter until the completion text
// shows there, leave the treasure area and close the banner.
#include "engine/activity.h"
#include "engine/clock.h"
#include "engine/screen/game_screen.h"
#include "engine/routines/references.h"
#include "engine/routines/routines.h"
#include "engine/routines/upkeep.h"

namespace vxmr::engine {
namespace {

constexpr int kOreClicks = 5;
constexpr int kOreClickPauseMs = 5000;
// Two minutes' worth of the game's frames (3000 pauses, each followed by the
// iteration's searches) in which nothing of the treasure area shows (no ore,
// no pop-up, no completion text): the visit did not start (the join was not
// found) or the event is over. Gathering then ends instead of searching for
// ever while the task loop keeps this routine the active one.
constexpr int kIdleFramesBeforeGivingUp = 120000 / kGameFrameMs;

// From the banner into the treasure area: the large join button (looked for
// only while the banner says the event is open), the real pointer rested on
// the event's icon, which shows the small join button, and that button.
// Whether the visit is under way: the small join button was clicked, or the
// treasure area already shows (the player went in by hand).
bool join_event(const GameScreen& screen) {
  if (screen.find(refs::kTreasureBanner)) screen.click(screen.find(refs::kLargeJoin));
  pause_ms(2000);
  if (const auto icon = screen.find(refs::kTreasureIcon)) {
    screen.rest_pointer_on(*icon, 5, 5);
  }
  pause_ms(2000);
  const bool joined = screen.click(screen.find(refs::kJoin), 5, 5).has_value();
  pause_ms(3000);  // the treasure area loads
  return joined || screen.find(refs::kLeaveTreasure).has_value();
}

// Clicks one ore after another by its name in the list, each five times with
// the digs between, and the pop-ups they raise, until the completion text
// shows (or nothing of the area has shown for too long).
void gather_ore(const GameScreen& screen) {
  int ore_cursor = 0;
  int idle_frames = 0;
  auto done = screen.find(refs::kCompletion, SearchArea::kWholeGame);
  while (!done && idle_frames < kIdleFramesBeforeGivingUp) {
    ore_cursor = next_ore(ore_cursor);
    auto ore = screen.find(refs::kOres[size_t(ore_cursor - 1)]);
    const bool ore_seen = ore.has_value();
    // A pause of this routine between the clicks sends it back to look for
    // the ore before the next one (click_again); gone, it is clicked no more.
    for (int i = 0; ore && i < kOreClicks && screen.click_again(ore, 5, 5); ++i) pause_ms(kOreClickPauseMs);
    const bool popup = screen.click(screen.find(refs::kTreasurePopups), 5, 5).has_value();
    done = screen.find(refs::kCompletion);
    if (!ore_seen && !popup && !done) {
      // Nothing on screen changed hands: searching again before the game
      // draws its next frame would only see the same pixels.
      pause_ms(kGameFrameMs);
      ++idle_frames;
    } else {
      idle_frames = 0;
    }
  }
}

// Out of the treasure area, then the banner closed by the button in the
// band right of it.
void leave_event(const GameScreen& screen) {
  screen.click(screen.find(refs::kLeaveTreasure), 5, 5);
  pause_ms(2000);
  if (const auto banner = screen.click(screen.find(refs::kTreasureBanner))) {
    screen.click(screen.find(refs::kBannerClose, SearchArea::right_of(banner->x, banner->y - 20, banner->y + 40)));
  }
}

}  // namespace

int next_ore(int cursor) {
  const int next = (cursor + 1) % int(refs::kOres.size());
  return next == 0 ? int(refs::kOres.size()) : next;
}

void treasure_hunt() {
  const GameScreen screen;
  run_upkeep();  // once per visit
  // No way in (the event is not open yet, or is over): nothing to gather or
  // leave. The visit ends here instead of waiting out the idle bound and then
  // closing a banner it never used; the task loop starts a new one when the
  // event shows again.
  if (!join_event(screen)) return;
  gather_ore(screen);
  leave_event(screen);
  activity_done("广寒宫寻宝");
}

}  // namespace vxmr::engine
