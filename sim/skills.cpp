/*
 * Holds five fixed skills, each with a level and a count of pending upgrades. tick deals every due
 * batch of upgrades round the skills. collect always draws the 变强 button; while open_, it adds the
 * panel and the hint, and once list_ is set, one row per skill. on_click moves through open, hint
 * (which sets list_) and upgrade, in that order. Reopening the panel hides the list again until
 * the hint is clicked.
 */
#include "sim/skills.h"

#include <algorithm>

#include "sim/elements.h"

namespace vxmr::sim {
namespace {

constexpr int kStronger = 1;
constexpr int kClose = 2;
constexpr int kHint = 3;
// Upgrade buttons carry 100 plus the skill's index, and on_click checks that range.
constexpr int kUpgrade = 100;  // + skill

constexpr int kRowPitch = 36;

}  // namespace

// agenda_ reads plans_ after the move, which works because plans_ is declared before agenda_.
Skills::Skills(std::vector<SkillPlan> plans)
    : plans_(std::move(plans)),
      agenda_(plans_),
      skills_{{{"烈火剑法", 3, 0}, {"雷霆一击", 2, 0}, {"冰封千里", 1, 0}, {"疾风步", 4, 0}, {"金刚护体", 1, 0}}} {}

int Skills::pending() const {
  int n = 0;
  for (const Skill& s : skills_) n += s.pending;
  return n;
}

std::optional<Ms> Skills::next_due() const { return agenda_.next_due(); }

void Skills::tick(const Context& ctx) {
  while (const auto o = agenda_.take(ctx.now)) {
    // Dealt round the skills, so several skills wait at once.
    for (int i = 0; i < plans_[o->plan].upgrades; ++i) ++skills_[deal_++ % skills_.size()].pending;
    ctx.emit(planned(ev("skills_available").with("count", pending()), *o));
  }
}

void Skills::collect(Ui& ui, const Context& ctx) const {
  const Layout& l = *ctx.layout;
  const Palette& pal = palette(ctx.look);
  ui.button(Layer::Hud, "bianqiang", l.stronger, {Owner::Skills, kStronger});
  if (!open_) return;

  const Rect& p = l.skills;
  ui.panel(Layer::Panel, p, "", "skill_panel");
  ui.button(Layer::Panel, "jineng", {p.x + 10, p.y + 6}, {});
  const Rect c = close_rect(ctx.look, {0, 0});
  ui.close(Layer::Panel, {p.right() - c.w - 6, p.y + 8}, {Owner::Skills, kClose});
  // The hint goes away with the last pending upgrade, but list_ stays set, so the rows stay
  // listed.
  if (pending() > 0) {
    const Rect hint = ui.text_element(Layer::Panel, "推荐升级", "推荐升级", kHintColour, {p.x + 16, p.y + 44});
    ui.hotspot(Layer::Panel, hint.inset(-3), "hint", {Owner::Skills, kHint});
    ui.label(Layer::Panel, "可提升战力", pal.text_dim, {p.x + 110, p.y + 44});
  }
  if (!list_) return;
  for (std::size_t i = 0; i < skills_.size(); ++i) {
    const Skill& s = skills_[i];
    const int y = p.y + 76 + int(i) * kRowPitch;
    ui.label(Layer::Panel, s.name, pal.text, {p.x + 16, y + 4});
    ui.label(Layer::Panel, "Lv." + std::to_string(s.level), pal.text_dim, {p.x + 130, y + 4});
    if (s.pending > 0) {
      const Rect b = button_rect(ctx.look, Skin::Upgrade, "升级", {0, 0});
      ui.button(Layer::Panel, "shengji", {p.right() - b.w - 16, y}, {Owner::Skills, kUpgrade + int(i)});
    }
  }
}

void Skills::on_click(int code, const Context& ctx) {
  if (code == kStronger) {
    if (open_) return;
    open_ = true;
    // Each opening starts without the list.
    list_ = false;
    ctx.emit(ev("window_opened").with("window", "skill_panel"));
  } else if (code == kClose) {
    if (!open_) return;
    open_ = list_ = false;
    ctx.emit(ev("window_closed").with("window", "skill_panel"));
  } else if (code == kHint) {
    // A hint click while the panel is closed is ignored.
    if (open_) list_ = true;
  } else if (code >= kUpgrade && code < kUpgrade + int(skills_.size())) {
    Skill& s = skills_[std::size_t(code - kUpgrade)];
    // The click counts only with the panel open, the list shown and an upgrade pending for that
    // skill.
    if (!open_ || !list_ || s.pending == 0) return;
    --s.pending;
    ++s.level;
    ctx.emit(ev("skill_upgraded").with("skill", std::string(s.name)).with("level", s.level).with("left", pending()));
  }
}

}  // namespace vxmr::sim
