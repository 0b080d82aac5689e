/*
 * Runs the potion shortage. Each agenda occurrence lowers the count and raises the prompt.
 * Confirming the prompt opens the shop and perhaps the bag. Buying adds potions and may open a
 * receipt, and the close buttons hide each window. Open windows are four flags: set_window changes
 * them and logs each change, and collect draws whatever flags are set in each frame.
 */
#include "sim/potions.h"

#include <algorithm>

namespace vxmr::sim {
namespace {

// Click codes carried in each widget's action under Owner::Potions; on_click switches on them.
constexpr int kConfirm = 1;
constexpr int kBuy = 2;
constexpr int kCloseShop = 3;
constexpr int kCloseBag = 4;
constexpr int kCloseReceipt = 5;

constexpr int kLowCount = 2;       // what is left when the prompt shows
constexpr int kPerPurchase = 50;

// Places the close square at the window's top-right: its right edge 4 pixels inside the window's,
// one pixel below the top.
Point close_at(Look look, const Rect& window) {
  const Rect c = close_rect(look, {0, 0});
  return {window.right() - c.w - 4, window.y + 1};
}

}  // namespace

// agenda_ is built from plans_ after the move, which relies on plans_ being declared before
// agenda_.
Potions::Potions(std::vector<PotionPlan> plans) : plans_(std::move(plans)), agenda_(plans_) {}

std::optional<Ms> Potions::next_due() const { return agenda_.next_due(); }

// Emits only on a real change, so repeated opens or closes log nothing.
void Potions::set_window(bool& open, bool want, const char* name, const Context& ctx) {
  if (open == want) return;
  open = want;
  ctx.emit(ev(want ? "window_opened" : "window_closed").with("window", name));
}

void Potions::tick(const Context& ctx) {
  while (const auto o = agenda_.take(ctx.now)) {
    if (prompt_) {  // already asking
      ctx.emit(skipped("potions", *o));
      continue;
    }
    // Clamps rather than sets: a count already below 2 stays; 52 after one purchase drops to 2.
    potions_ = std::min(potions_, kLowCount);
    // The number of windows this purchase may open is fixed when the prompt rises.
    windows_ = plans_[o->plan].windows;
    ctx.emit(planned(ev("potions_low").with("potions", potions_), *o));
    set_window(prompt_, true, "potion_prompt", ctx);
  }
}

void Potions::collect(Ui& ui, const Context& ctx) const {
  const Layout& l = *ctx.layout;
  const Palette& pal = palette(ctx.look);
  const Look look = ctx.look;
  if (shop_) {
    const Rect& s = l.shop;
    ui.panel(Layer::Window, s, "药店", "shop");
    ui.close(Layer::Window, close_at(look, s), {Owner::Potions, kCloseShop});
    const char* goods[] = {"金疮药   10 两", "回神丹   12 两", "大还丹   30 两"};
    for (int i = 0; i < 3; ++i) ui.label(Layer::Window, goods[i], pal.text, {s.x + 20, s.y + 40 + i * 28});
    const Rect b = button_rect(look, Skin::Buy, "购买", {0, 0});
    ui.button(Layer::Window, "goumai", {s.right() - b.w - 16, s.bottom() - b.h - 14}, {Owner::Potions, kBuy});
  }
  if (bag_) {
    const Rect& b = l.bag;
    ui.panel(Layer::Window, b, "背包", "bag");
    ui.close(Layer::Window, close_at(look, b), {Owner::Potions, kCloseBag});
    // Four rows of five 36-pixel slots at a 42-pixel pitch.
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 5; ++c) ui.fill(Layer::Window, {b.x + 16 + c * 42, b.y + 40 + r * 42, 36, 36}, pal.panel_border);
    ui.label(Layer::Window, "药品 " + std::to_string(potions_), pal.text, {b.x + 16, b.bottom() - 26});
  }
  if (receipt_) {
    const Rect& r = l.receipt;
    ui.panel(Layer::Window, r, "购买成功", "receipt");
    ui.close(Layer::Window, close_at(look, r), {Owner::Potions, kCloseReceipt});
    ui.label(Layer::Window, "获得 金疮药 x" + std::to_string(kPerPurchase), pal.text, {r.x + 20, r.y + 50});
  }
  if (prompt_) {
    const Rect& p = l.prompt;
    ui.panel(Layer::Dialog, p, "系统提示", "potion_prompt");
    const Rect t = button_rect(look, Skin::PromptTitle, "购买药品", {0, 0});
    // The prompt's title is drawn as a button element but given an empty action.
    ui.button(Layer::Dialog, "goumaiyaopin", {p.x + (p.w - t.w) / 2, p.y + 30}, {});
    ui.label(Layer::Dialog, "药品即将用完", pal.text_dim, {p.x + 20, p.y + 62});
    const Rect c = button_rect(look, Skin::Confirm, "确认打开", {0, 0});
    ui.button(Layer::Dialog, "querendakai", {p.right() - c.w - 16, p.bottom() - c.h - 10}, {Owner::Potions, kConfirm});
  }
}

void Potions::on_click(int code, const Context& ctx) {
  switch (code) {
    case kConfirm:
      if (!prompt_) return;
      set_window(prompt_, false, "potion_prompt", ctx);
      set_window(shop_, true, "shop", ctx);
      if (windows_ >= 2) set_window(bag_, true, "bag", ctx);
      return;
    case kBuy:
      if (!shop_) return;
      // The only condition is that the shop is open, so every click adds 50; the receipt opens on
      // the first buy and stays as it is on later ones.
      potions_ += kPerPurchase;
      ctx.emit(ev("potions_bought").with("count", kPerPurchase).with("potions", potions_));
      if (windows_ >= 3) set_window(receipt_, true, "receipt", ctx);
      return;
    case kCloseShop: set_window(shop_, false, "shop", ctx); return;
    case kCloseBag: set_window(bag_, false, "bag", ctx); return;
    case kCloseReceipt: set_window(receipt_, false, "receipt", ctx); return;
    default: return;
  }
}

}  // namespace vxmr::sim
