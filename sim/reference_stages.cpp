#include "sim/reference_stages.h"

#include <algorithm>

#include "sim/scenario.h"

namespace vxmr::sim {
namespace {

const ElementBox* find_element(const std::vector<ElementBox>& els, std::string_view name) {
  for (const ElementBox& e : els) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

class Builder {
 public:
  Builder(const std::string& settings, std::string* error) : settings_(settings), error_(error) {}

  World* add(std::string label, std::vector<std::string> expect, const std::string& happenings) {
    std::string why;
    auto scenario = parse_scenario(settings_ + happenings, &why);
    if (!scenario) {
      fail(label + ": " + why);
      return nullptr;
    }
    stages_.push_back({std::move(label), std::move(expect), std::make_unique<World>(*scenario, nullptr)});
    return stages_.back().world.get();
  }

  // Clicks the element at its top-left corner plus an offset, as a routine would.
  bool click(World& w, std::string_view name, int dx = 0, int dy = 0) {
    const auto els = w.visible_elements();
    const ElementBox* e = find_element(els, name);
    if (!e) return fail(stages_.back().label + ": not on screen: " + std::string(name));
    w.click(e->rect.x + dx, e->rect.y + dy);
    return true;
  }

  // The real pointer onto the treasure-hunt icon, where the assistant puts it.
  bool hover_icon(World& w) {
    const auto els = w.visible_elements();
    const ElementBox* icon = find_element(els, "guanghangongxunbao");
    if (!icon) return fail(stages_.back().label + ": no treasure-hunt icon");
    w.hover(icon->rect.x + 5, icon->rect.y + 5);
    return true;
  }

  bool fail(const std::string& why) {
    if (error_ && error_->empty()) *error_ = why;
    return false;
  }

  std::vector<Stage> take() { return std::move(stages_); }

 private:
  std::string settings_;
  std::string* error_;
  std::vector<Stage> stages_;
};

}  // namespace

namespace {

// The quest tracker, the quest button and every pop-up a quest raises.
void add_quest_stages(Builder& b, const Scenario& defaults) {
  if (World* w = b.add("quests",
                       {"renwu", "日", "主", "shiyong", "wancheng", "guanghangongxunbaokaiqi", "guanbi", "lijicanyuda",
                        "bianqiang"},
                       "daily at=0 steps=shiyong\nmain at=0 steps=wancheng\ndaily at=100 steps=zhuangbei\ntreasure at=0\n")) {
    b.click(*w, "renwu");
    w->advance(100);
    b.click(*w, "日", 50, 20);
    b.click(*w, "主", 50, 23);
    w->advance(defaults.travel_ms);
  }
  for (const char* button : {"zhuangbei", "xianzailingqu", "querengenggai", "shiyong2", "kaiqi", "jixu", "huodezuoji",
                             "shenjiangboss"}) {
    if (World* w = b.add(std::string("button ") + button, {button}, std::string("main at=0 steps=") + button + "\n")) {
      b.click(*w, "renwu");
      b.click(*w, "主", 50, 23);
      w->advance(defaults.travel_ms);
    }
  }
}

// Gathers the first, second and third ore from the top, so that the ores
// growing in their places show too.
void gather_three_ores(Builder& b, World& w, const Scenario& defaults) {
  for (int ore = 0; ore < 3; ++ore) {
    std::vector<ElementBox> ores;
    for (const ElementBox& e : w.visible_elements()) {
      if (e.kind == ElementKind::Text && e.name != "二十二十") ores.push_back(e);
    }
    std::sort(ores.begin(), ores.end(), [](const ElementBox& a, const ElementBox& c) { return a.rect.y < c.rect.y; });
    if (ores.size() <= std::size_t(ore)) {
      b.fail("ores gathered: too few ores");
      return;
    }
    for (int dig = 0; dig < 5; ++dig) {
      w.click(ores[std::size_t(ore)].rect.x + 5, ores[std::size_t(ore)].rect.y + 5);
      w.advance(defaults.dig_ms);
    }
    w.advance(defaults.respawn_ms);
  }
}

// The banner, the icon, the join panel and the treasure area before and
// after its ores are gathered.
void add_treasure_stages(Builder& b, const Scenario& defaults) {
  if (World* w = b.add("icon", {"guanghangongxunbao", "guanghangongxunbaokaiqi"}, "treasure at=0\n")) {
    b.click(*w, "lijicanyuda");
  }
  if (World* w = b.add("join panel", {"lijicanyu"}, "treasure at=0\n")) {
    b.click(*w, "lijicanyuda");
    b.hover_icon(*w);
    w->advance(defaults.hover_ms);
  }
  for (const bool complete : {false, true}) {
    World* w = b.add(complete ? "ores gathered" : "treasure area",
                     complete ? std::vector<std::string>{"tuichubaozang", "二十二十", "xianzailingqu"}
                              : std::vector<std::string>{"tuichubaozang"},
                     "treasure at=0\n");
    if (!w) continue;
    b.click(*w, "lijicanyuda");
    b.hover_icon(*w);
    w->advance(defaults.hover_ms);
    b.click(*w, "lijicanyu", 5, 5);
    if (complete) gather_three_ores(b, *w, defaults);
  }
}

// The skill panel, the potion prompt and shop, and the revival dialog.
void add_upkeep_stages(Builder& b) {
  if (World* w = b.add("skills", {"jineng", "guanbi", "推荐升级", "bianqiang"}, "skills at=0 upgrades=3\n")) {
    b.click(*w, "bianqiang");
  }
  if (World* w = b.add("upgrades", {"jineng", "shengji"}, "skills at=0 upgrades=3\n")) {
    b.click(*w, "bianqiang");
    b.click(*w, "推荐升级", 10, 5);
  }
  b.add("prompt", {"goumaiyaopin", "querendakai"}, "potions at=0\n");
  if (World* w = b.add("shop", {"goumai", "guanbi"}, "potions at=0\n")) {
    b.click(*w, "querendakai");
    b.click(*w, "goumai");  // the receipt opens over shop and bag
  }
  b.add("revive", {"huichengfuhuo"}, "death at=0\n");
}

// What shows when the session breaks: the reconnect dialog and the entry screen.
void add_session_stages(Builder& b) {
  b.add("reconnect", {"chonglianjie"}, "disconnect at=0 lasts=1m\n");
  b.add("entry screen", {"jinruyouxi"}, "logout at=0\n");
}

}  // namespace

std::vector<Stage> make_reference_stages(const std::string& settings, std::string* error) {
  Builder b(settings, error);
  const Scenario defaults;
  add_quest_stages(b, defaults);
  add_treasure_stages(b, defaults);
  add_upkeep_stages(b);
  add_session_stages(b);
  return b.take();
}

}  // namespace vxmr::sim
