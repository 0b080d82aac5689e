#include "engine/routines/upkeep.h"

#include <string>

#include "base/run_log.h"

#include "engine/engine_config.h"
#include "engine/upkeep_turn.h"

namespace vxmr::engine {

namespace {

// What the last pass could not close, closed first by the next one. Read and
// written only by the holder of the upkeep's turn.
struct LeftOpen {
  bool purchase_windows = false;
  bool skill_panel = false;
};
LeftOpen& left_open() {
  static auto* l = new LeftOpen;  // never destroyed: workers may end during exit
  return *l;
}

void close_what_was_left_open(LeftOpen& left) {
  if (left.purchase_windows && close_further_windows()) {
    left.purchase_windows = false;
    run_log("upkeep: closed the purchase windows the last pass left open");
  }
  if (left.skill_panel && close_skill_panel()) {
    left.skill_panel = false;
    run_log("upkeep: closed the skill panel the last pass left open");
  }
}

void remember(bool& left, bool closed, std::string_view what) {
  if (!closed && !left) run_log(std::string("upkeep: ") + std::string(what) + " still open after the close clicks; the next pass closes it");
  if (!closed) left = true;
}

}  // namespace

void run_upkeep() {
  const UpkeepTurn turn;
  LeftOpen& left = left_open();
  // A window left open by the last pass is closed after the revival: while
  // the character is dead the game refuses every other click.
  const bool purchase = buy_potions();
  revive_in_town();
  close_what_was_left_open(left);
  remember(left.purchase_windows, purchase, "a purchase window");
  if (task_ticked(kUpgradeSkillsTick)) remember(left.skill_panel, upgrade_skills(), "the skill panel");
}

}  // namespace vxmr::engine
