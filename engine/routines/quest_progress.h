// What the quest routines can tell of a quest's end: the tracker shows a
// quest's marker while the quest is held and drops it when the last step is
// done. So a marker that is gone, on two looks in a row, after a step was
// answered means the quest was finished (two looks: a window drawn over the
// tracker for a moment hides it too). A second quest of the same kind held
// at the same time keeps the marker on screen; its end is then told with the
// last one's. A pop-up answered while no marker of this kind showed belongs
// to a quest of the other kind: it counts as a step, and ends nothing here.
// A look that saw no frame of the game (the window minimised, covered or
// closing) says nothing of the marker and counts for nothing: neither gone
// nor held.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/clock.h"
#include "engine/routines/give_ups.h"
#include "engine/core/outcomes.h"

namespace vxmr::engine {

// How long a quest may show its marker, clicked again and again, with no
// step's button answered: longer than any walk to a step's target.
inline constexpr std::int64_t kStepShowsWithinMs = 5 * 60 * 1000;

class QuestProgress {
 public:
  // A step's button or pop-up was clicked.
  void step_answered(std::string_view button) {
    report_outcome(Outcome::kQuestStep, button);
    step_pending_ = step_pending_ || held_;
    waiting_since_ = kNotWaiting;
    misses_ = 0;
  }
  // The marker was looked for this cycle: found, absent or not seen.
  void marker_looked_for(Seen look) {
    if (look == Seen::kNotSeen) return;
    const bool seen = look == Seen::kFound;
    held_ = seen;
    waited_for_step(seen);
    if (seen || !step_pending_) {
      misses_ = 0;
      return;
    }
    if (++misses_ < 2) return;
    report_outcome(Outcome::kQuestFinished);
    step_pending_ = false;
    misses_ = 0;
  }

 private:
  // The marker shows, yet no step's button came within the bound: told once
  // for each such wait.
  void waited_for_step(bool seen) {
    if (!seen) {
      waiting_since_ = kNotWaiting;
      return;
    }
    const std::int64_t now = screen_now_ms();
    if (waiting_since_ == kNotWaiting) waiting_since_ = now;
    if (!told_ && now - waiting_since_ >= kStepShowsWithinMs) {
      give_up(GiveUp::kStepNeverShown, "the quest's marker shows, yet no step's button came within five minutes");
      told_ = true;
    }
    if (now - waiting_since_ < kStepShowsWithinMs) told_ = false;
  }

  // A plain number, not an optional: GCC 12 warns falsely that an optional
  // here may be read uninitialised.
  static constexpr std::int64_t kNotWaiting = -1;
  std::int64_t waiting_since_ = kNotWaiting;
  bool told_ = false;
  bool held_ = false;  // the marker showed at the last look
  bool step_pending_ = false;
  int misses_ = 0;
};

}  // namespace vxmr::engine
