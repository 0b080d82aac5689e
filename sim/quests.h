// Daily and main quests. A quest is offered at its time (the quest button
// "renwu" shows); clicking that button accepts every offered quest, which
// puts it in the tracker with its marker ("日" daily, "主" main) in ff8888
// and its entry to the right of the marker. Clicking the entry makes the
// character walk (travel time); on arrival the step's button shows (a pop-up
// for daily quests, a quest-line button or pop-up for main quests). Clicking
// it completes the step; after the last step the quest is done and leaves the
// tracker.
#pragma once

#include <optional>
#include <vector>

#include "sim/flow.h"
#include "sim/ui.h"

namespace vxmr::sim {

class Quests {
 public:
  explicit Quests(const std::vector<QuestPlan>& plans);

  std::optional<Ms> next_due() const;
  void tick(const Context& ctx);
  void collect(Ui& ui, const Context& ctx) const;
  void on_click(int code, const Context& ctx);

 private:
  enum class State { Scheduled, Offered, Active, Done };
  struct Quest {
    QuestPlan plan;
    int id = 0;
    State state = State::Scheduled;
    int step = 0;                   // steps completed
    std::optional<Ms> arrive_at;    // walking to the step's target
    bool button = false;            // the step's button is shown
  };

  Event quest_event(std::string name, const Quest& q) const;

  std::vector<Quest> quests_;
};

}  // namespace vxmr::sim
