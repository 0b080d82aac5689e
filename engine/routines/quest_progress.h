// What the quest routines can tell of a quest's end: the tracker shows a
// quest's marker while the quest is held and drops it when the last step is
// done. So a marker that is gone, on two looks in a row, after a step was
// answered means the quest was finished (two looks: a window drawn over the
// tracker for a moment hides it too). A second quest of the same kind held
// at the same time keeps the marker on screen; its end is then told with the
// last one's. A pop-up answered while no marker of this kind showed belongs
// to a quest of the other kind: it counts as a step, and ends nothing here.
#pragma once

#include <string_view>

#include "engine/outcomes.h"

namespace vxmr::engine {

class QuestProgress {
 public:
  // A step's button or pop-up was clicked.
  void step_answered(std::string_view button) {
    report_outcome(Outcome::kQuestStep, button);
    step_pending_ = step_pending_ || held_;
    misses_ = 0;
  }
  // The marker was looked for this cycle.
  void marker_seen(bool seen) {
    held_ = seen;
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
  bool held_ = false;  // the marker showed at the last look
  bool step_pending_ = false;
  int misses_ = 0;
};

}  // namespace vxmr::engine
