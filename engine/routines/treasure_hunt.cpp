// One visit of the treasure-hunt event: open it from its banner, join, gather
// ore by its coloured names in the right quarter until the completion text
// shows there, leave the treasure area and close the banner.
#include <atomic>

#include "base/run_log.h"

#include <cstdint>
#include <optional>

#include "engine/core/activity.h"
#include "engine/core/checkpoint.h"
#include "engine/core/clock.h"
#include "engine/routines/give_ups.h"
#include "engine/core/outcomes.h"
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

// The character can die at any step of a visit, and the game then refuses
// every click but the revive button's until it is pressed. The visit's one
// upkeep pass lies behind it, and the task loop keeps the visit's turn while
// the event shows, so no other routine would revive in time: a step whose
// click was refused has the dialog answered here, as the upkeep answers it,
// and is made again.
class Revival {
 public:
  explicit Revival(const GameScreen& screen) : screen_(screen), refused_(screen.refused_clicks()) {}

  // Whether a click was refused since the last call; the upkeep has run then.
  bool answered() {
    if (screen_.refused_clicks() == refused_) return false;
    run_log("treasure hunt: a click was refused under the revive dialog; reviving, then the visit goes on");
    run_upkeep();
    refused_ = screen_.refused_clicks();
    return true;
  }

 private:
  const GameScreen& screen_;
  int refused_;
};

// How often one step is made in all while the dialog keeps refusing it: a
// revival that does not take is left to the visit's own bounds.
constexpr int kStepTriesAroundDeaths = 3;

template <class Step>
auto with_revival(Revival& revival, Step step) {
  auto result = step();
  for (int tries = 1; tries < kStepTriesAroundDeaths && revival.answered(); ++tries) result = step();
  return result;
}

// How a visit's way into the treasure area went.
enum class Entry {
  kUnderWay,  // the small join button was clicked, or the treasure area already shows
  kNotOpen,   // neither the banner's join to press nor the event's icon: the event is not open
  kNoWayIn,   // the banner's join was pressed, or the event's icon shows, and the join panel never came
};

// How often the pointer is rested on the icon again when a pause (the
// player's hand, as a rule) took it away before the small join button was
// clicked.
constexpr int kHoverTries = 3;

std::uint64_t waits_so_far() {
  const Gate* g = current_gate();
  return g ? g->waits() : 0;
}

// The real pointer on the event's icon, which shows the small join button,
// and that button clicked; then the pointer goes back where the player left
// it. Whether the button was clicked; icon_seen tells whether the icon showed.
bool hover_and_join(const GameScreen& screen, bool& icon_seen) {
  for (int tries = 1;; ++tries) {
    const std::uint64_t waits = waits_so_far();
    std::optional<PointerRest> rest;
    if (const auto icon = screen.find(refs::kTreasureIcon)) {
      icon_seen = true;
      rest.emplace(screen, *icon, 5, 5);
    }
    pause_ms(2000);
    if (screen.click(screen.find(refs::kJoin), 5, 5)) return true;
    if (waits == waits_so_far() || tries == kHoverTries) return false;
  }
}

// From the banner into the treasure area: the large join button (looked for
// only while the banner says the event is open), then the small one under
// the icon. The treasure area already showing means the player went in by
// hand.
Entry join_event(const GameScreen& screen) {
  const bool pressed = screen.find(refs::kTreasureBanner) && screen.click(screen.find(refs::kLargeJoin));
  pause_ms(2000);
  bool icon = false;
  const bool joined = hover_and_join(screen, icon);
  pause_ms(3000);  // the treasure area loads
  if (joined || screen.find(refs::kLeaveTreasure)) return Entry::kUnderWay;
  // The event's icon shows once it is open (and the banner may be gone,
  // its join pressed by an earlier visit).
  return pressed || icon ? Entry::kNoWayIn : Entry::kNotOpen;
}

// Clicks one ore after another by its name in the list, each five times with
// the digs between, and the pop-ups they raise, until the completion text
// shows (or nothing of the area has shown for too long). Whether it showed.
bool gather_ore(const GameScreen& screen, Revival& revival) {
  int ore_cursor = 0;
  int idle_frames = 0;
  auto done = screen.find(refs::kCompletion, SearchArea::kWholeGame);
  while (!done && idle_frames < kIdleFramesBeforeGivingUp) {
    ore_cursor = next_ore(ore_cursor);
    std::optional<Found> ore = screen.find(refs::kOres[size_t(ore_cursor - 1)]);
    // A pause of this routine between the clicks sends it back to look for
    // the ore before the next one (click_again); gone, it is clicked no more.
    int digs = 0;
    while (ore && digs < kOreClicks && screen.click_again(ore, 5, 5)) {
      ++digs;
      pause_ms(kOreClickPauseMs);
    }
    if (digs == kOreClicks) report_outcome(Outcome::kOreGathered, refs::kOres[size_t(ore_cursor - 1)].plain_text);
    const bool popup = screen.click(screen.find(refs::kTreasurePopups), 5, 5).has_value();
    revival.answered();  // the ore left half dug is met again when the cursor comes round
    done = screen.find(refs::kCompletion);
    if (digs == 0 && !popup && !done) {
      // No click landed: searching again before the game draws its next
      // frame would only see the same pixels. Refused clicks count here
      // too, so a dialog that no revival answers ends the visit in time.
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
void leave_event(const GameScreen& screen, Revival& revival) {
  with_revival(revival, [&] { return screen.click(screen.find(refs::kLeaveTreasure), 5, 5); });
  pause_ms(2000);
  with_revival(revival, [&]() -> std::optional<Point> {
    const auto banner = screen.click(screen.find(refs::kTreasureBanner));
    if (!banner) return std::nullopt;
    return screen.click(screen.find(refs::kBannerClose, SearchArea::right_of(banner->x, banner->y - 20, banner->y + 40)));
  });
}

}  // namespace

int next_ore(int cursor) {
  const int next = (cursor + 1) % int(refs::kOres.size());
  return next == 0 ? int(refs::kOres.size()) : next;
}

namespace {
std::atomic<bool> g_unplayed{false};
}  // namespace

bool treasure_visit_unplayed() { return g_unplayed.load(); }
void set_treasure_visit_unplayed(bool unplayed) { g_unplayed.store(unplayed); }

void treasure_hunt() {
  set_treasure_visit_unplayed(false);
  const GameScreen screen;
  run_upkeep();  // once per visit, and again only after a death
  Revival revival(screen);
  // No way in: nothing to gather or leave. The visit ends here instead of
  // waiting out the idle bound and then closing a banner it never used; the
  // task loop starts a new one when the event shows (a visit that says it
  // did not play is let go as soon as the banner shows). An event not open
  // yet is no failure; a join panel that never came after the join was
  // pressed is.
  const Entry entry = with_revival(revival, [&] { return join_event(screen); });
  if (entry == Entry::kNotOpen) {
    run_log("treasure hunt: the event is not open; a visit starts when its banner shows");
    set_treasure_visit_unplayed(true);
    return;
  }
  if (entry == Entry::kNoWayIn) {
    give_up(GiveUp::kNoWayIn, "the treasure hunt's join button did not show", refs::kJoin);
    return;
  }
  report_outcome(Outcome::kHuntJoined);
  const bool complete = gather_ore(screen, revival);
  if (!complete) give_up(GiveUp::kLeftIncomplete, "no ore and no completion text in the treasure area for two minutes");
  leave_event(screen, revival);
  report_outcome(complete ? Outcome::kHuntCompleted : Outcome::kHuntLeftEarly);
  // A visit given up (nothing of the area showed for too long) is not one done.
  activity_ended("广寒宫寻宝", complete ? ActivityOutcome::kDone : ActivityOutcome::kUnfinished);
}

}  // namespace vxmr::engine
