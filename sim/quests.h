// Daily and main quests. A quest is offered at its time (the quest button
// "renwu" shows); clicking that button accepts every offered quest, which
// puts it in the tracker with its marker ("日" daily, "主" main) in ff8888
// and its entry to the right of the marker. Clicking the entry makes the
// character walk (travel time); on arrival the step's button shows (a pop-up
// for daily quests, a quest-line button or pop-up for main quests). Clicking
// it completes the step; after the last step the quest is done and leaves the
// tracker.
//
// Each offer is a quest of its own with a new id, also when its line recurs.
// A line holds at most one unfinished quest: a repeat that falls due while
// the line's last quest is still offered or under way is skipped (logged
// "skipped" with that quest's id as under_way), as the game does not hand out
// a quest the player still holds.
#pragma once

#include <optional>
#include <vector>

#include "sim/flow.h"
#include "sim/part.h"
#include "sim/ui.h"

namespace vxmr::sim {

class Quests : public Part {
 public:
  explicit Quests(std::vector<QuestPlan> plans);

  Owner owner() const override { return Owner::Quests; }
  std::optional<Ms> next_due() const override;
  void tick(const Context& ctx) override;
  void collect(Ui& ui, const Context& ctx) const override;
  void on_click(int code, const Context& ctx) override;

 private:
  enum class State { Offered, Active };
  struct Quest {
    std::size_t line_index = 0;  // which plan offered it
    int id = 0;
    State state = State::Offered;
    int step = 0;                   // steps completed
    std::optional<Ms> arrive_at;    // walking to the step's target
    bool button = false;            // the step's button is shown
  };

  const QuestPlan& plan(const Quest& q) const { return plans_[q.line_index]; }
  Event quest_event(std::string name, const Quest& q) const;
  void offer(const Occurrence& o, const Context& ctx);

  std::vector<QuestPlan> plans_;
  Agenda agenda_;
  int last_id_ = 0;
  std::vector<Quest> quests_;  // offered and unfinished, in the order offered
};

}  // namespace vxmr::sim
