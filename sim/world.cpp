#include "sim/world.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "sim/canvas.h"
#include "sim/death.h"
#include "sim/flow.h"
#include "sim/part.h"
#include "sim/potions.h"
#include "sim/quests.h"
#include "sim/scene.h"
#include "sim/session.h"
#include "sim/skills.h"
#include "sim/treasure.h"
#include "sim/ui.h"

namespace vxmr::sim {
namespace {

// Adds a part on top of those already drawn; the part itself, to be read by
// name.
template <class P, class... Args>
P* add_part(std::vector<std::unique_ptr<Part>>& parts, Args&&... args) {
  auto part = std::make_unique<P>(std::forward<Args>(args)...);
  P* added = part.get();
  parts.push_back(std::move(part));
  return added;
}

}  // namespace

// A Context built from the world's current state.
struct World::Ctx : Context {
  explicit Ctx(const World& w) {
    now = w.now_;
    look = w.scenario_.look;
    layout = &w.layout_;
    scenario = &w.scenario_;
    dead = w.death_->dead();
    in_treasure_area = w.treasure_->in_area();
    sink = w.sink_;
  }
};

World::World(const Scenario& scenario, EventSink* sink)
    : scenario_(scenario),
      layout_(make_layout(scenario.width, scenario.height, scenario.random_placement, scenario.seed)),
      sink_(sink),
      session_(std::make_unique<Session>(scenario_)),
      ground_(ground_of(scenario)),
      scene_(render_scene(layout_, scenario.look, scenario.seed, scenario.noise_percent,
                          ground_ == Ground::Moving ? kScrollSpan : 0, ground_ == Ground::Flat)) {
  // Bottom to top: the quest tracker, the treasure hunt's banner and area,
  // the skills panel, the potion windows, and death's dialog over them all.
  add_part<Quests>(parts_, scenario.quests);
  treasure_ = add_part<Treasure>(parts_, scenario);
  add_part<Skills>(parts_, scenario.skills);
  potions_ = add_part<Potions>(parts_, scenario.potions);
  death_ = add_part<Death>(parts_, scenario.deaths);
  emit(ev("world_start")
           .with("look", std::string(look_name(scenario.look)))
           .with("width", scenario.width)
           .with("height", scenario.height)
           .with("seed", std::int64_t(scenario.seed))
           .with("placement", scenario.random_placement ? "random" : "fixed")
           .with("noise", scenario.noise_percent)
           .with("world", ground_ == Ground::Moving ? "moving" : ground_ == Ground::Still ? "still" : "flat"));
  settle();
}

World::~World() = default;

void World::emit(Event e) {
  e.t = now_;
  if (sink_) sink_->record(e);
}

// While the page has failed, only the session's own times count: what the
// world planned meanwhile waits until the page is back.
std::optional<Ms> World::next_due() const {
  std::optional<Ms> due = session_->next_due();
  if (session_->holds_world()) return due;
  for (const auto& part : parts_)
    if (const std::optional<Ms> t = part->next_due()) due = due ? std::min(*due, *t) : *t;
  return due;
}

// Runs everything due at or before now: the session first, then the parts
// from the top down, the reverse of their drawing order. Each tick consumes
// what is due, so the loop ends; the bound only guards against a part that
// fails to.
void World::settle() {
  for (int guard = 0; guard < 10000; ++guard) {
    const auto due = next_due();
    if (!due || *due > now_) break;
    const Ctx ctx(*this);
    session_->tick(ctx);
    if (session_->holds_world()) continue;
    for (auto part = parts_.rbegin(); part != parts_.rend(); ++part) (*part)->tick(ctx);
  }
  frame_stale_ = true;
}

void World::advance(Ms ms) {
  const Ms target = now_ + std::max<Ms>(ms, 0);
  for (;;) {
    const auto due = next_due();
    if (!due || *due > target) break;
    now_ = std::max(now_, *due);
    settle();
  }
  now_ = target;
  settle();
}

Ui World::build_ui() const {
  const Ctx ctx(*this);
  Ui ui(scenario_.look);
  if (session_->covers_game()) {
    session_->collect(ui, ctx);
    return ui;
  }
  collect_hud(ui, layout_, scenario_.look, potions_->count(), death_->dead());
  for (const auto& part : parts_) part->collect(ui, ctx);
  session_->collect(ui, ctx);  // the reconnect dialog over everything
  return ui;
}

void World::log_mouse(const char* message, int x, int y, std::uint32_t wparam) {
  emit(ev("mouse").with("msg", message).with("wparam", std::int64_t(wparam)).with("x", x).with("y", y));
}

void World::mouse_move(int x, int y, std::uint32_t wparam) { log_mouse("WM_MOUSEMOVE", x, y, wparam); }

void World::mouse_down(int x, int y, std::uint32_t wparam) {
  log_mouse("WM_LBUTTONDOWN", x, y, wparam);
  press_ = Point{x, y};
}

void World::mouse_up(int x, int y, std::uint32_t wparam) {
  log_mouse("WM_LBUTTONUP", x, y, wparam);
  if (!press_) return;  // an up without a down is no click
  const Point down = *press_;
  press_.reset();

  const Ui ui = build_ui();
  const Widget* hit = ui.hit_test({x, y});
  if (hit != ui.hit_test(down)) return;  // pressed on one thing, released on another

  const Action action = hit ? hit->action : Action{};
  const bool blocked = (death_->dead() && action.owner != Owner::Death && action.owner != Owner::None) ||
                       session_->refuses(action.owner);
  emit(ev("click").with("x", x).with("y", y).with("target", hit ? hit->name : std::string()).with("blocked", blocked));
  if (blocked) return;

  const Ctx ctx(*this);
  if (action.owner == Owner::Session) {
    session_->on_click(action.code, ctx);
  } else if (Part* part = part_of(action.owner)) {
    part->on_click(action.code, ctx);
  }
  // The interface may have changed under the resting pointer.
  treasure_->on_hover(pointer_on_game(), Ctx(*this));
  settle();
}

Part* World::part_of(Owner owner) const {
  for (const auto& part : parts_)
    if (part->owner() == owner) return part.get();
  return nullptr;
}

void World::key_down(int virtual_key) {
  emit(ev("key").with("key", std::int64_t(virtual_key)));
  if (virtual_key == kReloadKey) reload_page();
}

void World::reload_page() {
  session_->reload(Ctx(*this));
  settle();  // what waited for the page happens now
}

bool World::browser_open() const { return session_->browser_open(); }

void World::reopen() {
  session_->reopen(Ctx(*this));
  settle();
}

void World::click(int x, int y) {
  mouse_move(x, y, 2);
  mouse_down(x, y, 1);
  mouse_up(x, y, 0);
}

void World::hover_at(std::optional<Point> p) {
  pointer_ = p;
  std::optional<std::string> target;  // nothing: the pointer is outside
  if (p) {
    const Ui ui = build_ui();
    const Widget* hit = ui.hit_test(*p);
    target = hit ? hit->name : std::string();
  }
  // Logged only when the pointer comes onto something else, since the
  // window reports the pointer many times a second.
  if (target != hover_target_) {
    hover_target_ = target;
    emit(ev("hover").with("x", p ? p->x : -1).with("y", p ? p->y : -1).with("target", target.value_or("")));
  }
  treasure_->on_hover(pointer_on_game(), Ctx(*this));
  settle();
}

// Over the entry screen or the error page the pointer rests on nothing of the game.
std::optional<Point> World::pointer_on_game() const {
  return session_->covers_game() ? std::nullopt : pointer_;
}

void World::hover(int x, int y) { hover_at(Point{x, y}); }
void World::hover_leave() { hover_at(std::nullopt); }

const scan::Image& World::frame() {
  const int offset = ground_ == Ground::Moving ? scroll_offset(now_) : 0;
  if (frame_stale_ || offset != frame_offset_) {
    if (frame_.width() != width() || frame_.height() != height()) frame_ = scan::Image(width(), height());
    for (int y = 0; y < height(); ++y)
      std::copy_n(scene_.row(y) + offset, width(), frame_.row(y));
    build_ui().draw(frame_);
    frame_stale_ = false;
    frame_offset_ = offset;
  }
  return frame_;
}

std::vector<ElementBox> World::visible_elements() const { return build_ui().elements(); }

}  // namespace vxmr::sim
