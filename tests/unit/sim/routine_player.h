// Plays the assistant's routines against a World, step by step as the
// assistant does them: the same searches (by reference name, region and
// "first match from the top"), the same click offsets and the same sleeps.
// The search itself is an oracle over World::visible_elements(): an element
// is found when it is on screen, uncovered and wholly inside the region.
// So a flow that this player completes is completable by the assistant's
// steps, given a search engine that finds what is on screen.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/world.h"

namespace vxmr::sim::testing {

class RoutinePlayer {
 public:
  explicit RoutinePlayer(World& world) : w_(world) {}

  Rect full() const { return {0, 0, w_.width(), w_.height()}; }
  Rect right_quarter() const {
    const int x1 = int(double(w_.width()) / 4 * 3);
    return {x1, 0, w_.width() - x1, w_.height()};
  }

  // names: plain-set names joined by '|'; the player maps them to the look's
  // set the way the assistant chooses its image set.
  std::optional<Point> find(std::string_view names, const Rect& region) const {
    std::vector<std::string> refs;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= names.size(); ++i)
      if (i == names.size() || names[i] == '|') {
        const std::string_view n = names.substr(start, i - start);
        const bool text = !n.empty() && static_cast<unsigned char>(n[0]) >= 0x80;
        refs.push_back(reference_name(n, text ? ElementKind::Text : ElementKind::Image, w_.look()));
        start = i + 1;
      }
    std::optional<Point> best;
    for (const ElementBox& e : w_.visible_elements()) {
      if (std::find(refs.begin(), refs.end(), e.reference) == refs.end() || !region.contains(e.rect)) continue;
      const Point p{e.rect.x, e.rect.y};
      if (!best || p.y < best->y || (p.y == best->y && p.x < best->x)) best = p;
    }
    return best;
  }

  bool find_click(std::string_view names, const Rect& region, int dx = 0, int dy = 0) {
    const auto p = find(names, region);
    if (p) w_.click(p->x + dx, p->y + dy);
    return p.has_value();
  }

  void sleep(Ms ms) { w_.advance(ms); }

  // Potion purchase: prompt, confirm, 1 s, buy in the right quarter, then
  // up to three closes one second apart.
  void buy_potions() {
    if (!find("goumaiyaopin", full())) return;
    find_click("querendakai", full());
    sleep(1000);
    find_click("goumai", right_quarter());
    find_click("guanbi", full());
    sleep(1000);
    find_click("guanbi", full());
    sleep(1000);
    find_click("guanbi", full());
  }

  void revive_in_town() { find_click("huichengfuhuo", full()); }

  // Skill upgrade, with a bound on the hint loop for the test's sake.
  void upgrade_skills() {
    find_click("bianqiang", full());
    auto hint = find("推荐升级", full());
    if (!hint) {
      const auto heading = find("jineng", full());
      if (!heading) return;
      const Rect band{heading->x, heading->y - 20, w_.width() - heading->x, 50};
      find_click("guanbi", band, 10, 5);
      return;
    }
    for (int pass = 0; hint && pass < 50; ++pass) {
      w_.click(hint->x + 10, hint->y + 5);
      Rect region = full();
      for (int clicks = 0; clicks < 4; ++clicks) {
        const auto b = find("shengji", region);
        if (!b) break;
        w_.click(b->x, b->y);
        region = {0, b->y + 10, w_.width(), w_.height() - (b->y + 10)};
      }
      hint = find("推荐升级", full());
      if (!hint) find_click("guanbi", full());
    }
  }

  void run_upkeep(bool skills) {
    buy_potions();
    revive_in_town();
    if (skills) upgrade_skills();
  }

  void daily_cycle(bool skills = false) {
    run_upkeep(skills);
    find_click("renwu", full());
    find_click("shiyong|zhuangbei|xianzailingqu|querengenggai", full(), 5, 5);
    find_click("日", right_quarter(), 50, 20);
    sleep(500);
  }

  void main_cycle(bool skills = false) {
    run_upkeep(skills);
    find_click("renwu", full());
    find_click("主", right_quarter(), 50, 23);
    if (find_click("wancheng|shiyong|shiyong2|zhuangbei|kaiqi|jixu|huodezuoji|shenjiangboss", full())) sleep(1000);
    sleep(500);
  }

  // One visit of the treasure hunt; the gathering loop is bounded for the
  // test's sake (the assistant's is not). Returns whether the completion
  // text ended the loop.
  bool treasure_hunt(int max_iterations = 200) {
    static const char* kOres[] = {"青铜矿", "黄金矿", "水晶石", "蓝水晶", "火焰石", "红宝石"};
    run_upkeep(false);
    if (find("guanghangongxunbaokaiqi", full())) find_click("lijicanyuda", full());
    sleep(2000);
    if (const auto icon = find("guanghangongxunbao", full())) w_.hover(icon->x + 5, icon->y + 5);
    sleep(2000);
    find_click("lijicanyu", full(), 5, 5);
    sleep(3000);
    int cursor = 0;
    auto done = find("二十二十", full());
    int iterations = 0;
    for (; !done && iterations < max_iterations; ++iterations) {
      // A death inside the visit: the assistant's visit answers the revive
      // dialog when it refuses a click; here it is answered at each turn.
      revive_in_town();
      cursor = (cursor + 1) % 6;
      if (cursor == 0) cursor = 6;
      if (const auto ore = find(kOres[cursor - 1], right_quarter()))
        for (int i = 0; i < 5; ++i) {
          w_.click(ore->x + 5, ore->y + 5);
          sleep(5000);
        }
      find_click("shiyong|zhuangbei|xianzailingqu|querengenggai", full(), 5, 5);
      done = find("二十二十", right_quarter());
    }
    find_click("tuichubaozang", full(), 5, 5);
    sleep(2000);
    if (const auto banner = find("guanghangongxunbaokaiqi", full())) {
      w_.click(banner->x, banner->y);
      find_click("guanbi", {banner->x, banner->y - 20, w_.width() - banner->x, 60});
    }
    return done.has_value();
  }

 private:
  World& w_;
};

}  // namespace vxmr::sim::testing
