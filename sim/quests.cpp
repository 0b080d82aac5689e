/*
 * Runs quests from offer to completion. The agenda offers at most one quest per line, and the
 * quest button accepts every offered quest at once. A click on a tracker entry starts a walk; when
 * its arrive_at passes, the walk ends with the step's pop-up button, and each click on that button
 * advances a step until the last one ends the quest. Widget codes encode the quest's index in
 * quests_, so a click must be resolved against the quests_ that built the frame. next_due reports
 * the earlier of the agenda and any walk.
 */
#include "sim/quests.h"

#include <algorithm>

#include "sim/elements.h"

namespace vxmr::sim {
namespace {

// Codes: 1 accepts; 1000 + i is the tracker entry of quests_[i] and 2000 + i its pop-up button, so
// 2001 is quest 1's button.
constexpr int kAccept = 1;
constexpr int kEntry = 1000;   // + quest index
constexpr int kButton = 2000;  // + quest index

constexpr int kEntryHeight = 46;  // marker line plus goal line
constexpr int kMaxEntries = 4;    // what the tracker has room for

const char* marker_of(QuestKind k) { return k == QuestKind::Daily ? "日" : "主"; }
const char* title_of(QuestKind k) { return k == QuestKind::Daily ? "日常·除妖卫道" : "主线·初入江湖"; }

}  // namespace

Quests::Quests(std::vector<QuestPlan> plans) : plans_(std::move(plans)), agenda_(plans_) {}

Event Quests::quest_event(std::string name, const Quest& q) const {
  return ev(std::move(name)).with("quest", std::string(quest_kind_name(plan(q).kind))).with("id", q.id);
}

std::optional<Ms> Quests::next_due() const {
  std::optional<Ms> due = agenda_.next_due();
  for (const Quest& q : quests_)
    if (q.arrive_at && (!due || *q.arrive_at < *due)) due = q.arrive_at;
  return due;
}

void Quests::offer(const Occurrence& o, const Context& ctx) {
  // A line holds one quest at a time; an offer for a line that is still under way is skipped and
  // logged with the held quest's id.
  const auto held =
      std::find_if(quests_.begin(), quests_.end(), [&](const Quest& q) { return q.line_index == o.plan; });
  if (held != quests_.end()) {
    ctx.emit(skipped(quest_kind_name(plans_[o.plan].kind), o).with("under_way", held->id));
    return;
  }
  Quest q;
  q.line_index = o.plan;
  // Ids only grow, so an id is not reused after its quest is erased.
  q.id = ++last_id_;
  quests_.push_back(q);
  ctx.emit(planned(quest_event("quest_offered", q), o));
}

void Quests::tick(const Context& ctx) {
  while (const auto o = agenda_.take(ctx.now)) offer(*o, ctx);
  for (Quest& q : quests_) {
    // Arrival clears the walk and raises the button for the current step, and the button's name is
    // logged.
    if (q.arrive_at && *q.arrive_at <= ctx.now) {
      q.arrive_at.reset();
      q.button = true;
      ctx.emit(ev("window_opened").with("window", "popup").with("button", plan(q).steps[std::size_t(q.step)]));
    }
  }
}

void Quests::collect(Ui& ui, const Context& ctx) const {
  const Layout& l = *ctx.layout;
  const Palette& pal = palette(ctx.look);
  // One quest button stands for all offered quests at once.
  if (std::any_of(quests_.begin(), quests_.end(), [](const Quest& q) { return q.state == State::Offered; }))
    ui.button(Layer::Hud, "renwu", l.quest_offer, {Owner::Quests, kAccept});

  if (!ctx.in_treasure_area) {
    const Rect& t = l.tracker;
    ui.tracker_backdrop(t);
    ui.label(Layer::Tracker, "任务追踪", pal.text_dim, {t.x + 6, t.y + 4});
    int row = 0;
    // row counts only the active quests shown, while i stays the quest's index for its code; the
    // third active entry sits at t.y + 28 + 2 x 46 = t.y + 120.
    for (std::size_t i = 0; i < quests_.size() && row < kMaxEntries; ++i) {
      const Quest& q = quests_[i];
      if (q.state != State::Active) continue;
      const int y = t.y + 28 + row++ * kEntryHeight;
      ui.text_element(Layer::Tracker, marker_of(plan(q).kind), marker_of(plan(q).kind), kMarkerColour, {t.x + 4, y});
      ui.label(Layer::Tracker, title_of(plan(q).kind), pal.text, {t.x + 24, y});
      const std::string goal = "前往目标 (" + std::to_string(q.step) + "/" + std::to_string(plan(q).steps.size()) + ")";
      ui.label(Layer::Tracker, goal, pal.text_dim, {t.x + 24, y + 19});
      // The routines click 50 px right of the marker and 20 or 23 px below it.
      ui.hotspot(Layer::Tracker, {t.x + 22, y - 2, t.w - 24, kEntryHeight - 4}, "quest_entry",
                 {Owner::Quests, kEntry + int(i)});
    }
  }

  int daily_shown = 0, main_shown = 0;
  for (std::size_t i = 0; i < quests_.size(); ++i) {
    const Quest& q = quests_[i];
    if (!q.button) continue;
    // Buttons of one kind stack upward 50 pixels apart from their anchor: the second daily button
    // sits at daily_button.y - 50.
    int& shown = plan(q).kind == QuestKind::Daily ? daily_shown : main_shown;
    const Point anchor = plan(q).kind == QuestKind::Daily ? l.daily_button : l.main_button;
    ui.button(Layer::Popup, plan(q).steps[std::size_t(q.step)], {anchor.x, anchor.y - 50 * shown++},
              {Owner::Quests, kButton + int(i)});
  }
}

void Quests::on_click(int code, const Context& ctx) {
  if (code == kAccept) {
    for (Quest& q : quests_)
      if (q.state == State::Offered) {
        q.state = State::Active;
        ctx.emit(quest_event("quest_accepted", q));
      }
    return;
  }
  // Tested before the entry range, since every button code is also at least kEntry.
  if (code >= kButton) {
    Quest& q = quests_.at(std::size_t(code - kButton));
    if (!q.button) return;
    q.button = false;
    // Copied before the step advances, since the events name the step just finished.
    const std::string button = plan(q).steps[std::size_t(q.step)];
    ++q.step;
    ctx.emit(ev("window_closed").with("window", "popup").with("button", button));
    ctx.emit(quest_event("quest_step", q)
                 .with("step", q.step)
                 .with("of", std::int64_t(plan(q).steps.size()))
                 .with("button", button));
    // The quest is done when the step count reaches the plan's length; a three-step plan ends on
    // its third button click.
    if (q.step == int(plan(q).steps.size())) {
      ctx.emit(quest_event("quest_done", q));
      // Gone from the tracker; its line may offer the next one. Codes are
      // indices of the frame just built, and this click is that frame's last use.
      quests_.erase(quests_.begin() + (code - kButton));
    }
    return;
  }
  if (code >= kEntry) {
    Quest& q = quests_.at(std::size_t(code - kEntry));
    // Walking or waiting for its button already: the click changes nothing.
    if (q.state != State::Active || q.arrive_at || q.button) return;
    // The walk lasts the scenario's travel time, and tick raises the button when it ends.
    q.arrive_at = ctx.now + ctx.scenario->travel_ms;
    // Logs q.step + 1, the step this walk leads to, counted from one.
    ctx.emit(quest_event("quest_travel", q).with("step", q.step + 1));
  }
}

}  // namespace vxmr::sim
