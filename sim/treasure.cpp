/*
 * Runs timed treasure hunts, one visit at a time. Due occurrences wait in waiting_ and open only
 * when no visit is active. A visit goes from banner to registering, then hovering the icon for
 * hover_ms to open the join panel, then joining the area, digging ore slots and leaving. tick
 * advances the timers (the queue, dig completion, slot respawns and the hover delay), on_click and
 * on_hover change state, and collect draws from that state alone. next_due is the earliest of
 * those timers, and id_ counts visits opened.
 */
#include "sim/treasure.h"

#include <algorithm>

#include "sim/elements.h"

namespace vxmr::sim {

const std::array<OreKind, 6> kOreKinds = {{
    {"青铜矿", 0xffffd700},
    {"黄金矿", 0xffff9912},
    {"水晶石", 0xff00ff00},
    {"蓝水晶", 0xff1e99ff},
    {"火焰石", 0xffff4500},
    {"红宝石", 0xff9933fa},
}};

namespace {

// Codes of the buttons this Treasure draws, matched in on_click.
constexpr int kBannerTitle = 1;
constexpr int kBannerClose = 2;
constexpr int kJoinLarge = 3;
constexpr int kIcon = 4;
constexpr int kJoin = 5;
constexpr int kLeave = 6;
constexpr int kClaim = 7;
// Ore slot rows carry 100 plus the slot's index.
constexpr int kOre = 100;  // + slot

constexpr int kRowHeight = 26;
// First ores of a visit under fixed placement: not in the order the
// assistant searches them, so its cursor has to come round.
constexpr int kFixedFirstKinds[] = {0, 2, 4, 1};

}  // namespace

Treasure::Treasure(const Scenario& sc)
    : plans_(sc.treasures),
      agenda_(plans_),
      random_order_(sc.random_placement),
      rng_(sc.seed ^ 0x6f7265ull),
      hover_ms_(sc.hover_ms) {}

bool Treasure::active() const {
  // id_ stays 0 until the first visit opens, so nothing is active before then.
  if (id_ == 0) return false;
  // Over when the banner is gone and the visit is finished or was never
  // registered for.
  return banner_ || (registered_ && !done_);
}

int Treasure::next_kind() {
  // Fixed order cycles the kinds from 3: 3,4,5,0,1,2. kind_counter_ is not reset by open(), so the
  // cycle carries on across visits.
  if (random_order_) return rng_.range(0, int(kOreKinds.size()) - 1);
  return (3 + kind_counter_++) % int(kOreKinds.size());
}

Rect Treasure::icon(const Context& ctx) const { return icon_rect(ctx.look, ctx.layout->treasure_icon); }

Rect Treasure::join_panel(const Context& ctx) const {
  const Rect i = icon(ctx);
  // The panel lies right under the icon, 4 px below it, and measures 170x64.
  return {i.x, i.bottom() + 4, 170, 64};
}

std::optional<Ms> Treasure::next_due() const {
  std::optional<Ms> due;
  auto consider = [&](std::optional<Ms> t) {
    if (t) due = due ? std::min(*due, *t) : *t;
  };
  consider(agenda_.next_due());
  // The front of the queue counts only when it could open. Its due time has already passed, which
  // asks for an immediate tick.
  if (!waiting_.empty() && !active()) consider(waiting_.front().due);
  consider(dig_until_);
  for (const auto& r : respawn_at_) consider(r);
  // While the panel is closed, the hover delay's end is a due time, so the panel opens on time
  // without the pointer moving.
  if (hover_since_ && !join_panel_) consider(*hover_since_ + hover_ms_);
  return due;
}

void Treasure::fall_due(const Occurrence& o, const Context& ctx) {
  // A plan falling due during its own visit is skipped and logged with that visit's id. Other
  // plans are queued.
  if (active() && line_index_ == o.plan) {
    ctx.emit(skipped("treasure", o).with("under_way", id_));
    return;
  }
  // Each plan has at most one waiting occurrence, and any further duplicate is skipped.
  if (std::any_of(waiting_.begin(), waiting_.end(), [&](const Occurrence& w) { return w.plan == o.plan; })) {
    ctx.emit(skipped("treasure", o));
    return;
  }
  waiting_.push_back(o);
}

void Treasure::open(const Occurrence& o, const Context& ctx) {
  plan_ = plans_[o.plan];
  line_index_ = o.plan;
  ++id_;
  banner_ = true;
  // Every visit starts unregistered, outside the area, with empty slots and no timers.
  registered_ = in_area_ = complete_ = done_ = claim_popup_ = false;
  gathered_ = 0;
  slots_ = {};
  respawn_at_ = {};
  dig_until_.reset();
  ctx.emit(planned(hunt_event("treasure_open"), o).with("due", o.due));
  ctx.emit(ev("window_opened").with("window", "banner"));
}

void Treasure::close_join_panel(const Context& ctx) {
  hover_since_.reset();
  // The hover timer is cancelled even when the panel was never open.
  if (!join_panel_) return;
  join_panel_ = false;
  ctx.emit(ev("window_closed").with("window", "join_panel"));
}

void Treasure::update_hover(const Context& ctx) {
  // Hover holds while the pointer is on the shown icon or on the open panel, so moving from the
  // icon onto the panel keeps it open.
  const bool on_icon = pointer_ && icon_shown() && icon(ctx).contains(*pointer_);
  const bool on_panel = pointer_ && join_panel_ && join_panel(ctx).contains(*pointer_);
  if (!on_icon && !on_panel) {
    close_join_panel(ctx);
    return;
  }
  if (join_panel_) return;
  if (!hover_since_) hover_since_ = ctx.now;
  // For example, with hover_ms=800 and hovering from 5000, the panel opens at the first tick or
  // hover at or after 5800.
  if (ctx.now >= *hover_since_ + hover_ms_) {
    join_panel_ = true;
    hover_since_.reset();
    ctx.emit(ev("window_opened").with("window", "join_panel"));
  }
}

void Treasure::tick(const Context& ctx) {
  while (const auto o = agenda_.take(ctx.now)) fall_due(*o, ctx);
  // At most one queued visit opens per tick.
  if (!waiting_.empty() && !active()) {
    const Occurrence o = waiting_.front();
    waiting_.pop_front();
    open(o, ctx);
  }

  if (dig_until_ && *dig_until_ <= ctx.now) {
    dig_until_.reset();
    auto& ore = slots_[std::size_t(dig_slot_)];
    // A finished dig gathers the ore only once its digs reach kDigsPerOre. Otherwise the ore stays
    // with its count and needs another click.
    if (ore && ore->digs >= kDigsPerOre) {
      ++gathered_;
      ctx.emit(ev("ore_gathered")
                   .with("ore", std::string(kOreKinds[std::size_t(ore->kind)].name))
                   .with("gathered", gathered_)
                   .with("needed", plan_.ores));
      ore.reset();
      // The slot stays empty for respawn_ms and is then refilled below with next_kind().
      respawn_at_[std::size_t(dig_slot_)] = ctx.now + ctx.scenario->respawn_ms;
      // The claim popup opens once, at the first gathered ore, and only for plans with claim set.
      if (plan_.claim && !claim_popup_) {
        claim_popup_ = true;
        ctx.emit(ev("window_opened").with("window", "popup").with("button", "xianzailingqu"));
      }
      // Completion happens once, when gathered_ reaches plan_.ores. Ores can still be gathered
      // after that.
      if (gathered_ >= plan_.ores && !complete_) {
        complete_ = true;
        ctx.emit(hunt_event("treasure_complete"));
      }
    }
  }
  for (std::size_t s = 0; s < kSlots; ++s)
    if (respawn_at_[s] && *respawn_at_[s] <= ctx.now) {
      respawn_at_[s].reset();
      slots_[s] = Ore{next_kind(), 0};
    }
  // Hover is rechecked each tick only while a delay runs or the panel is open.
  if (hover_since_ || join_panel_) update_hover(ctx);
}

void Treasure::collect(Ui& ui, const Context& ctx) const {
  const Layout& l = *ctx.layout;
  const Palette& pal = palette(ctx.look);

  if (banner_) {
    const Rect& b = l.banner;
    ui.panel(Layer::Banner, b, "", "banner");
    ui.button(Layer::Banner, "guanghangongxunbaokaiqi", {b.x + 10, b.y + 10}, {Owner::Treasure, kBannerTitle});
    const Rect c = close_rect(ctx.look, {0, 0});
    ui.close(Layer::Banner, {b.right() - c.w - 8, b.y + 12}, {Owner::Treasure, kBannerClose});
    ui.label(Layer::Banner, "月宫宝藏限时开放", pal.text_dim, {b.x + 12, b.y + 42});
    if (!registered_) {
      // button_rect at the origin gives only the size, used to centre the button in the banner.
      const Rect j = button_rect(ctx.look, Skin::JoinLarge, "立即参与", {0, 0});
      ui.button(Layer::Banner, "lijicanyuda", {b.x + (b.w - j.w) / 2, b.y + 66}, {Owner::Treasure, kJoinLarge});
    } else {
      ui.label(Layer::Banner, "已报名，请点活动图标", pal.text, {b.x + 12, b.y + 74});
    }
  }

  if (icon_shown()) ui.icon(Layer::Hud, l.treasure_icon, {Owner::Treasure, kIcon});
  if (join_panel_) {
    const Rect p = join_panel(ctx);
    ui.panel(Layer::Tooltip, p, "广寒宫寻宝", "join_panel");
    const Rect j = button_rect(ctx.look, Skin::Join, "立即参与", {0, 0});
    ui.button(Layer::Tooltip, "lijicanyu", {p.x + (p.w - j.w) / 2, p.y + 30}, {Owner::Treasure, kJoin});
  }

  if (in_area_) {
    ui.button(Layer::Hud, "tuichubaozang", l.leave, {Owner::Treasure, kLeave});
    const Rect& t = l.tracker;
    ui.tracker_backdrop(t);
    ui.label(Layer::Tracker, "宝藏矿脉", pal.text_dim, {t.x + 6, t.y + 4});
    for (std::size_t s = 0; s < kSlots; ++s) {
      // Rows start 30 px below the tracker's top, kRowHeight apart. An empty slot shows a dim
      // placeholder and gets no hotspot.
      const int y = t.y + 30 + int(s) * kRowHeight;
      const auto& ore = slots_[s];
      if (!ore) {
        ui.label(Layer::Tracker, "……", pal.text_dim, {t.x + 6, y});
        continue;
      }
      const OreKind& k = kOreKinds[std::size_t(ore->kind)];
      ui.text_element(Layer::Tracker, k.name, k.name, k.colour, {t.x + 6, y});
      // Appended rather than "(" + std::to_string(...): GCC 12 warns falsely
      // (-Wrestrict) about a literal put before a temporary string.
      std::string digs = "(";
      digs += std::to_string(ore->digs);
      digs += '/';
      digs += std::to_string(kDigsPerOre);
      digs += ')';
      ui.label(Layer::Tracker, digs, pal.text_dim, {t.x + 80, y});
      // The hotspot spans the tracker's full width, starting 3 px above the row's text.
      ui.hotspot(Layer::Tracker, {t.x, y - 3, t.w, kRowHeight - 2}, "ore", {Owner::Treasure, kOre + int(s)});
    }
    const int below = t.y + 30 + kSlots * kRowHeight + 6;
    ui.label(Layer::Tracker, "已采 " + std::to_string(gathered_) + "/" + std::to_string(plan_.ores), pal.text,
             {t.x + 6, below});
    if (complete_) ui.text_element(Layer::Tracker, "二十二十", "二十二十", kCompletionColour, {t.x + 6, below + 24});
  }

  if (claim_popup_) ui.button(Layer::Popup, "xianzailingqu", l.claim_popup, {Owner::Treasure, kClaim});
}

void Treasure::on_click(int code, const Context& ctx) {
  switch (code) {
    case kBannerClose:
      if (!banner_) return;
      banner_ = false;
      ctx.emit(ev("window_closed").with("window", "banner"));
      return;
    case kJoinLarge:
      if (registered_) return;
      registered_ = true;
      ctx.emit(hunt_event("treasure_registered"));
      update_hover(ctx);  // the icon may appear under a resting pointer
      return;
    case kJoin:
      // Joining works only while the icon is shown.
      if (!icon_shown()) return;
      in_area_ = true;
      close_join_panel(ctx);
      ctx.emit(hunt_event("treasure_joined"));
      // Only slots that are empty and not waiting to respawn are filled, so rejoining keeps the
      // ores already there.
      for (std::size_t s = 0; s < kSlots; ++s)
        if (!slots_[s] && !respawn_at_[s])
          slots_[s] = Ore{random_order_ ? next_kind() : kFixedFirstKinds[s], 0};
      return;
    case kLeave:
      if (!in_area_) return;
      in_area_ = false;
      ctx.emit(hunt_event("treasure_left").with("complete", complete_));
      // Leaving after completion finishes the visit. Once the banner is also gone, active() turns
      // false and the next queued visit may open.
      if (complete_) {
        done_ = true;
        ctx.emit(hunt_event("treasure_done"));
      }
      update_hover(ctx);
      return;
    case kClaim:
      if (!claim_popup_) return;
      claim_popup_ = false;
      ctx.emit(ev("window_closed").with("window", "popup").with("button", "xianzailingqu"));
      return;
    default:
      break;
  }
  if (code >= kOre && code < kOre + kSlots) {
    auto& ore = slots_[std::size_t(code - kOre)];
    if (!in_area_ || !ore || dig_until_) return;  // one dig at a time
    // The dig counts at the click. Gathering is decided in tick once dig_ms has passed.
    ++ore->digs;
    dig_until_ = ctx.now + ctx.scenario->dig_ms;
    dig_slot_ = code - kOre;
    ctx.emit(ev("ore_dig").with("ore", std::string(kOreKinds[std::size_t(ore->kind)].name)).with("hits", ore->digs));
  }
}

void Treasure::on_hover(std::optional<Point> pointer, const Context& ctx) {
  // An empty pointer means it is off the window, which closes the join panel in update_hover.
  pointer_ = pointer;
  update_hover(ctx);
}

}  // namespace vxmr::sim
