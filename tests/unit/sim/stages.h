// Worlds driven into states that together show every element the assistant
// looks for, each with the names it must show.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "world_test_support.h"

namespace vxmr::sim::testing {

struct Stage {
  std::string label;
  std::vector<std::string> expect;  // element names that must be visible
  std::unique_ptr<World> world;
};

inline void click_element(World& w, std::string_view name, int dx = 0, int dy = 0) {
  const auto els = w.visible_elements();
  const ElementBox* e = element(els, name);
  ASSERT_NE(e, nullptr) << "not on screen: " << name;
  w.click(e->rect.x + dx, e->rect.y + dy);
}

// The real pointer onto the treasure-hunt icon, where the assistant puts it.
inline void hover_icon(World& w) {
  const auto els = w.visible_elements();
  const ElementBox* icon = element(els, "guanghangongxunbao");
  ASSERT_NE(icon, nullptr);
  w.hover(icon->rect.x + 5, icon->rect.y + 5);
}

inline std::vector<Stage> make_stages(const std::string& settings) {
  std::vector<Stage> out;
  auto add = [&](std::string label, std::vector<std::string> expect, const std::string& happenings) -> World& {
    out.push_back({std::move(label), std::move(expect),
                   std::make_unique<World>(scenario_of(settings + happenings), nullptr)});
    return *out.back().world;
  };
  const Scenario defaults;

  {
    World& w = add("quests", {"renwu", "日", "主", "shiyong", "wancheng", "guanghangongxunbaokaiqi", "guanbi",
                              "lijicanyuda", "bianqiang"},
                   "daily at=0 steps=shiyong\nmain at=0 steps=wancheng\ndaily at=100 steps=zhuangbei\ntreasure at=0\n");
    click_element(w, "renwu");
    w.advance(100);
    click_element(w, "日", 50, 20);
    click_element(w, "主", 50, 23);
    w.advance(defaults.travel_ms);
  }
  for (const char* b : {"zhuangbei", "xianzailingqu", "querengenggai", "shiyong2", "kaiqi", "jixu", "huodezuoji",
                        "shenjiangboss"}) {
    World& w = add(std::string("button ") + b, {b}, std::string("main at=0 steps=") + b + "\n");
    click_element(w, "renwu");
    click_element(w, "主", 50, 23);
    w.advance(defaults.travel_ms);
  }
  {
    World& w = add("icon", {"guanghangongxunbao", "guanghangongxunbaokaiqi"}, "treasure at=0\n");
    click_element(w, "lijicanyuda");
  }
  {
    World& w = add("join panel", {"lijicanyu"}, "treasure at=0\n");
    click_element(w, "lijicanyuda");
    hover_icon(w);
    w.advance(defaults.hover_ms);
  }
  for (const bool complete : {false, true}) {
    World& w = add(complete ? "ores gathered" : "treasure area",
                   complete ? std::vector<std::string>{"tuichubaozang", "二十二十", "xianzailingqu"}
                            : std::vector<std::string>{"tuichubaozang"},
                   "treasure at=0\n");
    click_element(w, "lijicanyuda");
    hover_icon(w);
    w.advance(defaults.hover_ms);
    click_element(w, "lijicanyu", 5, 5);
    // Gathers the first, second and third ore from the top, so that the ores
    // growing in their places show too.
    for (int ore = 0; complete && ore < 3; ++ore) {
      std::vector<ElementBox> ores;
      for (const ElementBox& e : w.visible_elements())
        if (e.kind == ElementKind::Text && e.name != "二十二十") ores.push_back(e);
      std::sort(ores.begin(), ores.end(), [](const ElementBox& a, const ElementBox& b) { return a.rect.y < b.rect.y; });
      if (ores.size() <= std::size_t(ore)) {
        ADD_FAILURE() << "too few ores";
        break;
      }
      for (int dig = 0; dig < 5; ++dig) {
        w.click(ores[std::size_t(ore)].rect.x + 5, ores[std::size_t(ore)].rect.y + 5);
        w.advance(defaults.dig_ms);
      }
      w.advance(defaults.respawn_ms);
    }
  }
  {
    World& w = add("skills", {"jineng", "guanbi", "推荐升级", "bianqiang"}, "skills at=0 upgrades=3\n");
    click_element(w, "bianqiang");
  }
  {
    World& w = add("upgrades", {"jineng", "shengji"}, "skills at=0 upgrades=3\n");
    click_element(w, "bianqiang");
    click_element(w, "推荐升级", 10, 5);
  }
  add("prompt", {"goumaiyaopin", "querendakai"}, "potions at=0\n");
  {
    World& w = add("shop", {"goumai", "guanbi"}, "potions at=0\n");
    click_element(w, "querendakai");
    click_element(w, "goumai");  // the receipt opens over shop and bag
  }
  add("revive", {"huichengfuhuo"}, "death at=0\n");
  return out;
}

}  // namespace vxmr::sim::testing
