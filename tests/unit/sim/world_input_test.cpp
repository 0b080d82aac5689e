// Mouse messages, the real pointer and the clock, clicks in and events out.
#include <gtest/gtest.h>

#include <algorithm>

#include "stages.h"

namespace vxmr::sim::testing {
namespace {

// The world's event names in logged order, with the recorder's flag set; the death test's expected
// list below holds no mouse or click entries, so with this flag those input events are left out.
std::vector<std::string> world_events(const EventRecorder& log) { return log.names(true); }

TEST(WorldInput, PostedClickIsThreeMessagesAndOneClick) {
  EventRecorder log;
  auto w = make_world("", log);
  // Clearing drops the world_start logged when the world was made, so the four events checked
  // below come from the click alone.
  log.clear();
  w->advance(250);
  w->click(100, 200);
  const auto& ev = log.events();
  // Three mouse messages and then one click event; any extra event, such as a hover, would break
  // this count.
  ASSERT_EQ(ev.size(), 4u);
  const char* msgs[] = {"WM_MOUSEMOVE", "WM_LBUTTONDOWN", "WM_LBUTTONUP"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ev[std::size_t(i)].name, "mouse");
    EXPECT_EQ(ev[std::size_t(i)].text("msg"), msgs[i]);
    // The expected wparam runs 2, 1, 0 over the move, the down and the up.
    EXPECT_EQ(ev[std::size_t(i)].number("wparam"), i == 0 ? 2 : i == 1 ? 1 : 0);
    EXPECT_EQ(ev[std::size_t(i)].number("x"), 100);
    EXPECT_EQ(ev[std::size_t(i)].number("y"), 200);
    // All four share the clock's time of 250, set by the advance, so a posted click takes no time.
    EXPECT_EQ(ev[std::size_t(i)].t, 250);
  }
  EXPECT_EQ(ev[3].name, "click");
  // An empty target means the click at (100, 200) landed on no element.
  EXPECT_EQ(ev[3].text("target"), "");  // the ground
}

TEST(WorldInput, AClickNeedsDownAndUpOnTheSameThing) {
  struct Case {
    const char* label;
    // The points x+1,y+1 and right()-2,bottom()-2 both lie inside the quest button, and (5, 300)
    // is taken as bare ground.
    std::vector<char> script;  // d: down on the button, D: down elsewhere on it, e: down on the ground,
                               // u: up on the button, U: up elsewhere on it, g: up on the ground
    bool accepted;
  };
  const Case cases[] = {
      {"down and up on it", {'d', 'u'}, true},
      {"down and up at two points of it", {'d', 'U'}, true},
      {"pressed on it, released on the ground", {'d', 'g'}, false},
      {"pressed on the ground, released on it", {'e', 'u'}, false},
      {"up without down", {'u'}, false},
      {"second up has no down", {'e', 'g', 'u'}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EventRecorder log;
    // The daily quest is offered at time 0, so the quest button renwu is on screen from the start.
    auto w = make_world("daily at=0 steps=shiyong\n", log);
    const auto els = w->visible_elements();
    const Rect r = element(els, "renwu")->rect;
    for (char step : c.script) switch (step) {
        case 'd': w->mouse_down(r.x + 1, r.y + 1); break;
        case 'D': w->mouse_down(r.right() - 2, r.bottom() - 2); break;
        case 'e': w->mouse_down(5, 300); break;
        case 'u': w->mouse_up(r.x + 1, r.y + 1); break;
        case 'U': w->mouse_up(r.right() - 2, r.bottom() - 2); break;
        case 'g': w->mouse_up(5, 300); break;
      }
    // The quest is accepted only if a down on the button is followed by an up on it. In the last
    // case the ground press is already used up by its ground release, so the later up has no down
    // to pair with.
    EXPECT_EQ(count(log, "quest_accepted"), c.accepted ? 1 : 0);
  }
}

TEST(WorldInput, DeadCharacterTakesOnlyTheReviveClick) {
  EventRecorder log;
  auto w = make_world("daily at=0 steps=shiyong\ndeath at=10\n", log);
  // The death is due at 10 ms, so the character now lies dead.
  w->advance(10);
  click_element(*w, "renwu");
  EXPECT_EQ(count(log, "quest_accepted"), 0);
  ASSERT_EQ(count(log, "click"), 1);
  // The refused click is still logged, marked as blocked, and it does not accept the quest.
  EXPECT_EQ(std::get<bool>(*all(log, "click")[0]->find("blocked")), true);
  click_element(*w, "huichengfuhuo");
  click_element(*w, "renwu");
  // The revive window's open and close come between the death and the revival, and only then is
  // the quest accepted.
  EXPECT_EQ(world_events(log), (std::vector<std::string>{"world_start", "quest_offered", "died", "window_opened",
                                                         "window_closed", "revived", "quest_accepted"}));
}

// A death screen that hides the HUD: while the character lies dead neither
// the become-stronger nor the quest button shows; after the revival both do.
TEST(WorldInput, ADeathScreenHidesTheHudUntilTheRevival) {
  EventRecorder log;
  auto w = make_world("daily at=0 steps=shiyong\ndeath at=10 hud=hidden\n", log);
  // Only the three buttons in question are kept, and they are sorted, so the order of
  // visible_elements() does not matter.
  auto shown = [&] {
    std::vector<std::string> names;
    for (const ElementBox& e : w->visible_elements())
      if (e.name == "bianqiang" || e.name == "renwu" || e.name == "huichengfuhuo") names.push_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
  };
  // Before the death the HUD shows and the revive button does not.
  EXPECT_EQ(shown(), (std::vector<std::string>{"bianqiang", "renwu"}));
  w->advance(10);
  EXPECT_EQ(shown(), (std::vector<std::string>{"huichengfuhuo"}));
  click_element(*w, "huichengfuhuo");
  EXPECT_EQ(shown(), (std::vector<std::string>{"bianqiang", "renwu"}));
}

// The join panel opens when the real pointer has rested on the treasure icon
// for the hover time (1000 ms), and closes when the pointer leaves icon and
// panel alike.
TEST(WorldInput, JoinPanelFollowsTheRealPointer) {
  struct Step {
    char what;  // i: pointer onto the icon, j: elsewhere on the icon, p: onto the panel, o: off, t: time
    Ms ms;
  };
  struct Case {
    const char* label;
    std::vector<Step> steps;
    bool panel;
  };
  // The rest threshold is exactly 1000 ms. Leaving the icon resets it, so 600 + 600 ms falls
  // short, while moving within the icon keeps the time already counted.
  const Case cases[] = {
      {"rest 999 ms", {{'i', 0}, {'t', 999}}, false},
      {"rest 1000 ms", {{'i', 0}, {'t', 1000}}, true},
      {"moving on the icon keeps the rest", {{'i', 0}, {'t', 600}, {'j', 0}, {'t', 400}}, true},
      {"leaving restarts the rest", {{'i', 0}, {'t', 600}, {'o', 0}, {'i', 0}, {'t', 600}}, false},
      {"onto the open panel keeps it", {{'i', 0}, {'t', 1000}, {'p', 0}, {'t', 5000}}, true},
      {"off closes it", {{'i', 0}, {'t', 1000}, {'o', 0}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EventRecorder log;
    auto w = make_world("treasure at=0\n", log);
    // The join panel and its rest timer are only reached after the treasure hunt has been
    // registered here.
    click_element(*w, "lijicanyuda");
    const auto els = w->visible_elements();
    const Rect icon = element(els, "guanghangongxunbao")->rect;
    for (const Step& s : c.steps) switch (s.what) {
        case 'i': w->hover(icon.x + 5, icon.y + 5); break;
        case 'j': w->hover(icon.right() - 2, icon.bottom() - 2); break;
        // The point 40 px below the icon's bottom edge is treated as lying on the open panel.
        case 'p': w->hover(icon.x + 20, icon.bottom() + 40); break;
        case 'o': w->hover_leave(); break;
        case 't': w->advance(s.ms); break;
      }
    EXPECT_EQ(element(w->visible_elements(), "lijicanyu") != nullptr, c.panel);
  }
}

TEST(WorldInput, PointerRestingWhereTheIconAppearsCounts) {
  EventRecorder log;
  auto w = make_world("treasure at=0\n", log);
  // Where the icon will appear is worked out from the layout, because the icon itself is not shown
  // yet.
  const Rect icon = icon_rect(Look::Plain, w->layout().treasure_icon);
  w->hover(icon.x + 5, icon.y + 5);  // before registering: no icon yet
  w->advance(5000);
  click_element(*w, "lijicanyuda");
  // The 5000 ms spent resting before registering do not count. The rest starts when the icon
  // appears, so 999 ms is still short and the next 1 ms opens the panel.
  w->advance(999);
  EXPECT_FALSE(element(w->visible_elements(), "lijicanyu"));
  w->advance(1);
  EXPECT_TRUE(element(w->visible_elements(), "lijicanyu"));
}

TEST(WorldInput, ClicksDuringADigOrAWalkChangeNothing) {
  EventRecorder log;
  auto w = make_world("treasure at=0\nmain at=0 steps=jixu\n", log);
  click_element(*w, "renwu");
  click_element(*w, "主", 50, 23);
  // The second click on the main quest's target comes while the first walk is still under way, so
  // quest_travel is logged only once.
  click_element(*w, "主", 50, 23);
  EXPECT_EQ(count(log, "quest_travel"), 1);

  click_element(*w, "lijicanyuda");
  hover_icon(*w);
  // Resting 1000 ms opens the join panel, which the next click uses.
  w->advance(1000);
  click_element(*w, "lijicanyu", 5, 5);
  click_element(*w, "青铜矿", 5, 5);
  // A dig lasts 3000 ms from 1000, so at 3999 the second click on the ore is ignored.
  w->advance(2999);
  click_element(*w, "青铜矿", 5, 5);  // still digging
  w->advance(1);
  click_element(*w, "青铜矿", 5, 5);
  const auto digs = all(log, "ore_dig");
  ASSERT_EQ(digs.size(), 2u);
  EXPECT_EQ(digs[0]->t, 1000);
  EXPECT_EQ(digs[1]->t, 4000);
  // The clicks at 1000 and 4000 each start a dig; the ignored one adds nothing, and the second dig
  // reports 2 hits.
  EXPECT_EQ(digs[1]->number("hits"), 2);
}

TEST(WorldInput, ClockRunsHappeningsInTimeOrder) {
  EventRecorder log;
  // The happenings are listed out of time order, and death and potions are both due at 300.
  auto w = make_world("skills at=700 upgrades=1\ndeath at=300\npotions at=300\ndaily at=1s steps=shiyong\n", log);
  EXPECT_EQ(w->next_due(), 300);
  w->advance(800);
  EXPECT_EQ(w->now(), 800);
  EXPECT_EQ(w->next_due(), 1000);
  std::vector<std::pair<std::string, Ms>> got;
  for (const Event& e : log.events())
    if (e.name != "window_opened") got.emplace_back(e.name, e.t);
  // The two happenings due at 300 come out in the order of their lines. The death's window_opened
  // is filtered out so that only the happenings and the start are compared.
  EXPECT_EQ(got, (std::vector<std::pair<std::string, Ms>>{
                     {"world_start", 0}, {"died", 300}, {"potions_low", 300}, {"skills_available", 700}}));
  w->advance(200);
  EXPECT_EQ(log.events().back().name, "quest_offered");
  EXPECT_EQ(log.events().back().t, 1000);
  // Once the last happening, at 1000, has run, nothing is left due.
  EXPECT_EQ(w->next_due(), std::nullopt);
}

TEST(WorldInput, QuestButtonAcceptsEveryOfferedQuest) {
  EventRecorder log;
  auto w = make_world("daily at=0 steps=shiyong\nmain at=0 steps=wancheng\nmain at=5s steps=jixu\n", log);
  click_element(*w, "renwu");
  // A single click accepts both quests offered at 0, and the button goes until the third quest
  // arrives at 5 s.
  EXPECT_EQ(count(log, "quest_accepted"), 2);
  EXPECT_FALSE(element(w->visible_elements(), "renwu"));
  w->advance(5000);
  EXPECT_TRUE(element(w->visible_elements(), "renwu"));
}

TEST(WorldInput, HoverIsLoggedWhenThePointerComesOntoSomethingElse) {
  EventRecorder log;
  auto w = make_world("", log);
  const Point stronger = w->layout().stronger;
  w->hover(5, 300);
  w->hover(6, 301);  // same ground
  w->hover(stronger.x + 2, stronger.y + 2);
  w->hover(stronger.x + 3, stronger.y + 3);
  w->hover_leave();
  w->hover_leave();
  std::vector<std::string> targets;
  for (const Event* e : all(log, "hover")) targets.push_back(e->text("target") + "@" + std::to_string(e->number("x")));
  // A hover is logged only when the target changes: the second ground point, the second point on
  // bianqiang and the repeated leave add nothing. A leave is logged with x = -1.
  EXPECT_EQ(targets, (std::vector<std::string>{"@5", "bianqiang@" + std::to_string(stronger.x + 2), "@-1"}));
}

}  // namespace
}  // namespace vxmr::sim::testing
