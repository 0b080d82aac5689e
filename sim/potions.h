// Potions. At each planned time potions run low and the buy-potions prompt
// shows ("购买药品" with its confirm-open button "确认打开"). Confirming opens
// the shop (and, with two or more windows planned, the bag beside it); the
// shop's buy button "购买" lies in the right quarter and, with three windows
// planned, opens a receipt. Each window has its own close button; the windows
// do not cover each other's close buttons, so they can be closed in any order.
// A low that falls due while the prompt still shows is skipped (logged): the
// game asks once. Windows left open from a purchase do not hold back the next
// prompt, so an assistant that left one open meets it again.
#pragma once

#include <optional>
#include <vector>

#include "sim/flow.h"
#include "sim/part.h"
#include "sim/ui.h"

namespace vxmr::sim {

class Potions : public Part {
 public:
  explicit Potions(std::vector<PotionPlan> plans);

  int count() const { return potions_; }
  Owner owner() const override { return Owner::Potions; }
  std::optional<Ms> next_due() const override;
  void tick(const Context& ctx) override;
  void collect(Ui& ui, const Context& ctx) const override;
  void on_click(int code, const Context& ctx) override;

 private:
  void set_window(bool& open, bool want, const char* name, const Context& ctx);

  std::vector<PotionPlan> plans_;
  Agenda agenda_;
  int potions_ = 20;
  int windows_ = 3;  // of the current purchase
  bool prompt_ = false;
  bool shop_ = false;
  bool bag_ = false;
  bool receipt_ = false;
};

}  // namespace vxmr::sim
