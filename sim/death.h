// Death and revival. At each planned time the character dies: the revive
// dialog with "回城复活" shows and every other click is refused until it is
// pressed. A death that falls due while the character lies dead is skipped
// (logged). A death planned with `hud=hidden` darkens the whole game under
// the dialog: nothing of the HUD shows until the revival.
#pragma once

#include <optional>
#include <vector>

#include "sim/flow.h"
#include "sim/part.h"
#include "sim/ui.h"

namespace vxmr::sim {

class Death : public Part {
 public:
  explicit Death(std::vector<DeathPlan> plans);

  bool dead() const { return dead_; }
  Owner owner() const override { return Owner::Death; }
  std::optional<Ms> next_due() const override;
  void tick(const Context& ctx) override;
  void collect(Ui& ui, const Context& ctx) const override;
  void on_click(int code, const Context& ctx) override;

 private:
  std::vector<DeathPlan> plans_;
  Agenda agenda_;
  bool dead_ = false;
  bool hud_hidden_ = false;  // by the death screen of the death under way
};

}  // namespace vxmr::sim
