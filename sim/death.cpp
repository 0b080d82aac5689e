/*
 * Tracks the character's death. tick takes each planned death due by now from the agenda, collect
 * draws the revive dialog while dead, and on_click with the revive code ends the death and logs
 * the window closing and the revival.
 */
#include "sim/death.h"

#include <utility>

namespace vxmr::sim {
namespace {
constexpr int kRevive = 1;
constexpr scan::Argb kDeathScreen = 0xff181820;
}

Death::Death(std::vector<DeathPlan> plans) : plans_(std::move(plans)), agenda_(plans_) {}

std::optional<Ms> Death::next_due() const { return agenda_.next_due(); }

void Death::tick(const Context& ctx) {
  while (const auto o = agenda_.take(ctx.now)) {
    // A death that falls due while the character is already dead is logged as skipped rather than
    // stacked, so one revive click ends the death.
    if (dead_) {
      ctx.emit(skipped("death", *o));
      continue;
    }
    dead_ = true;
    hud_hidden_ = plans_[o->plan].hides_hud;
    ctx.emit(planned(ev("died"), *o));
    ctx.emit(ev("window_opened").with("window", "revive"));
  }
}

void Death::collect(Ui& ui, const Context& ctx) const {
  if (!dead_) return;
  const Rect& r = ctx.layout->revive;
  if (hud_hidden_) ui.fill(Layer::Dialog, {0, 0, ctx.layout->width, ctx.layout->height}, kDeathScreen);
  ui.panel(Layer::Dialog, r, "阵亡", "revive");
  ui.label(Layer::Dialog, "你被击败了", palette(ctx.look).text, {r.x + 20, r.y + 36});
  const Rect b = button_rect(ctx.look, Skin::Revive, "回城复活", {0, 0});
  // The button's size comes from measuring its skin and caption at the origin. It is then centred
  // across the dialog and set 14 pixels above the dialog's bottom edge.
  ui.button(Layer::Dialog, "huichengfuhuo", {r.x + (r.w - b.w) / 2, r.bottom() - b.h - 14}, {Owner::Death, kRevive});
}

void Death::on_click(int code, const Context& ctx) {
  if (code != kRevive || !dead_) return;
  dead_ = false;
  ctx.emit(ev("window_closed").with("window", "revive"));
  ctx.emit(ev("revived"));
}

}  // namespace vxmr::sim
