// One visit of the treasure-hunt event: open it from its banner, join, gather
// ore by its coloured names in the right quarter until the completion text
// shows there, leave the treasure area and close the banner.
#include "engine/activity.h"
#include "engine/clock.h"
#include "engine/game_screen.h"
#include "engine/give_ups.h"
#include "engine/input.h"
#include "engine/outcomes.h"
#include "engine/routines/references.h"
#include "engine/routines/routines.h"
#include "engine/upkeep.h"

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
    move_cursor_to(game_window, icon->at.x + 5, icon->at.y + 5);
  }
  pause_ms(2000);
  const bool joined = screen.click(screen.find(refs::kJoin), 5, 5).has_value();
  pause_ms(3000);  // the treasure area loads
  return joined || screen.find(refs::kLeaveTreasure).has_value();
}

// Clicks one ore after another by its name in the list, each five times with
// the digs between, and the pop-ups they raise, until the completion text
// shows (or nothing of the area has shown for too long).
// Whether the completion text showed.
bool gather_ore(const GameScreen& screen) {
  int ore_cursor = 0;
  int idle_frames = 0;
  auto done = screen.find(refs::kCompletion, full_region());
  while (!done && idle_frames < kIdleFramesBeforeGivingUp) {
    ore_cursor = next_ore(ore_cursor);
    auto ore = screen.find(refs::kOres[size_t(ore_cursor - 1)]);
    const bool ore_seen = ore.has_value();
    // A pause of this routine between the clicks sends it back to look for
    // the ore before the next one (click_again); gone, it is clicked no more.
    int clicks = 0;
    for (; ore && clicks < kOreClicks && screen.click_again(ore, 5, 5); ++clicks) pause_ms(kOreClickPauseMs);
    if (clicks == kOreClicks) report_outcome(Outcome::kOreGathered, refs::kOres[size_t(ore_cursor - 1)].plain_text);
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
  return done.has_value();
}

// Out of the treasure area, then the banner closed by the button in the
// band right of it.
void leave_event(const GameScreen& screen) {
  screen.click(screen.find(refs::kLeaveTreasure), 5, 5);
  pause_ms(2000);
  if (const auto banner = screen.click(screen.find(refs::kTreasureBanner))) {
    const scan::Region band{banner->x, banner->y - 20, game_width, banner->y + 40};
    screen.click(screen.find(refs::kBannerClose, band));
  }
}

}  // namespace

int next_ore(int cursor) {
  const int next = (cursor + 1) % int(refs::kOres.size());
  return next == 0 ? int(refs::kOres.size()) : next;
}

void treasure_hunt() {
  refresh_game_size();
  const GameScreen screen;
  run_upkeep();  // once per visit
  // No way in (the event is not open yet, or is over): nothing to gather or
  // leave. The visit ends here instead of waiting out the idle bound and then
  // closing a banner it never used; the task loop starts a new one when the
  // event shows again.
  if (!join_event(screen)) {
    give_up(GiveUp::kNoWayIn, "the treasure hunt's join button did not show", refs::kJoin);
    return;
  }
  report_outcome(Outcome::kHuntJoined);
  const bool complete = gather_ore(screen);
  if (!complete) give_up(GiveUp::kLeftIncomplete, "no ore and no completion text in the treasure area for two minutes");
  leave_event(screen);
  report_outcome(complete ? Outcome::kHuntCompleted : Outcome::kHuntLeftEarly);
  activity_done("广寒宫寻宝");
}

}  // namespace vxmr::engine
