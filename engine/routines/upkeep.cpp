#include "engine/routines/upkeep.h"

#include <string>

#include "base/run_log.h"

#include "engine/core/engine_config.h"
#include "engine/core/upkeep_turn.h"

namespace vxmr::engine {

namespace {

// What the passes so far left open, closed first by the next one. Read and
// written only by the holder of the upkeep's turn.
struct LeftOpen {
  bool purchase_windows = false;
  bool skill_panel = false;
};
LeftOpen& left_open() {
  static auto* l = new LeftOpen;  // never destroyed: workers may end during exit
  return *l;
}

// Closes what the earlier passes left open; what of it is still open.
LeftOpen close_what_was_left_open(const LeftOpen& earlier) {
  LeftOpen still = earlier;
  if (earlier.purchase_windows && close_further_windows()) {
    still.purchase_windows = false;
    run_log("upkeep: closed the purchase windows the last pass left open");
  }
  if (earlier.skill_panel && close_skill_panel()) {
    still.skill_panel = false;
    run_log("upkeep: closed the skill panel the last pass left open");
  }
  return still;
}

// What a window stands at after the pass: open if an earlier pass left it
// and it is still there, or this pass could not close it (or saw no frame of
// the game to tell that it had).
void settle(bool& left, bool still_from_earlier, bool closed_now, bool earlier, std::string_view what) {
  if (!closed_now && !earlier) run_log(std::string("upkeep: ") + std::string(what) + " still open after the close clicks; the next pass closes it");
  left = still_from_earlier || !closed_now;
}

}  // namespace

void record_open(UpkeepWindow window, bool open) {
  LeftOpen& left = left_open();
  (window == UpkeepWindow::kPurchase ? left.purchase_windows : left.skill_panel) = open;
}

void forget_what_was_left_open() { left_open() = LeftOpen{}; }

void run_upkeep() {
  const UpkeepTurn turn;
  LeftOpen& left = left_open();
  // The routines below record in `left` what they open as they open it; what
  // the earlier passes left is taken now.
  const LeftOpen earlier = left;
  // A window left open by the last pass is closed after the revival: while
  // the character is dead the game refuses every other click.
  const bool purchase = buy_potions();
  revive_in_town();
  const LeftOpen still = close_what_was_left_open(earlier);
  settle(left.purchase_windows, still.purchase_windows, purchase, earlier.purchase_windows, "a purchase window");
  left.skill_panel = still.skill_panel;
  if (task_ticked(kUpgradeSkillsTick)) {
    const bool panel = upgrade_skills();
    settle(left.skill_panel, still.skill_panel, panel, earlier.skill_panel, "the skill panel");
  }
}

}  // namespace vxmr::engine
