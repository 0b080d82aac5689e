// The routines against the practice game's world, in process: the real
// game view searches the world's frames with the shipped reference data, clicks
// go back into the world, and the pauses move the world's clock. Each test
// plays a flow to its end in both image sets and checks the steps that
// matter: what is searched where, where it is clicked, and how long it waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/core/activity.h"
#include "engine/core/clock.h"
#include "engine/screen/redraw.h"
#include "engine/screen/game_screen.h"
#include "engine/routines/references.h"
#include "engine/routines/routines.h"
#include "engine/routines/upkeep.h"
#include "scan/scanner.h"
#include "sim_trace.h"
#include "tests/support/log_lines.h"

namespace vxmr::testing {
namespace {

struct ImageSet {
  int os_code;
  const char* label;
};
// 5 (Windows 6.1) takes the plain set, every other code the _xp set; the
// world is drawn in the matching look. The flows run in one set of each kind
// (a search costs milliseconds); the cheap checks take -1 as well.
constexpr ImageSet kSets[] = {{5, "plain set, code 5"}, {2, "xp set, code 2"}};
constexpr ImageSet kAllCodes[] = {{5, "plain set, code 5"}, {2, "xp set, code 2"}, {-1, "xp set, code -1"}};

bool plain(const ImageSet& s) { return s.os_code == 5; }

// A reference file list in the set: "renwu|guanbi" -> "renwu.bmp|guanbi.bmp"
// or "renwu_xp.bmp|guanbi_xp.bmp".
std::string files(std::string_view stems, bool plain_set) {
  std::string out;
  for (std::string_view stem : scan::split_file_list(stems))
    out += (out.empty() ? "" : "|") + std::string(stem) + (plain_set ? ".bmp" : "_xp.bmp");
  return out;
}

std::string text(std::string_view plain_text, std::string_view xp_text, bool plain_set) {
  return std::string(plain_set ? plain_text : xp_text);
}

bool event_seen(SimPlatform& sim, std::string_view name) { return count(sim, name) > 0; }

// The default world is 1000 x 650: the right quarter starts at 750.
constexpr const char* kFull = "(0,0,1000,650)";
constexpr const char* kRightQuarter = "(750,0,1000,650)";
constexpr const char* kPopups = "shiyong|zhuangbei|xianzailingqu|querengenggai";
constexpr sim::Ms kFuse = 10 * 60 * 1000;  // more world time than any flow here needs

void expect_search(const engine::SearchCall& s, const std::string& region, const std::string& colour) {
  SCOPED_TRACE(s.names);
  EXPECT_EQ(region_of(s), region);
  EXPECT_EQ(s.colour, colour);
  EXPECT_EQ(s.similarity, 0.9);
}

// The steps of one upkeep with nothing to do and skills off.
std::vector<std::string> idle_upkeep(bool p) {
  return {"find " + files("goumaiyaopin", p), "find " + files("huichengfuhuo", p)};
}

// ---- daily quest ----------------------------------------------------------

TEST(DailyQuestInWorld, PlaysTheQuestToTheEnd) {
  for (const ImageSet& set : kSets) {
    SCOPED_TRACE(set.label);
    const bool p = plain(set);
    SimGame game("travel 500\ndaily at=0 steps=shiyong,zhuangbei,xianzailingqu,querengenggai\n", set.os_code,
                 VXMR_SOURCE_DIR);
    game.clock().stop_when = [&](sim::Ms) { return event_seen(game.sim(), "quest_done"); };
    game.clock().set_budget(kFuse);
    EXPECT_TRUE(game.run(engine::daily_quest));

    EXPECT_EQ(count(game.sim(), "quest_done"), 1);
    EXPECT_EQ(count(game.sim(), "quest_travel"), 4) << "one walk per step";
    EXPECT_EQ(event_texts(game.sim(), "quest_step", "button"),
              (std::vector<std::string>{"shiyong", "zhuangbei", "xianzailingqu", "querengenggai"}));
    EXPECT_TRUE(open_windows(game.sim()).empty());

    const auto trace = game.trace();
    const std::string quest_button = files("renwu", p), popups = files(kPopups, p), marker = text("日", "日xp", p);
    // Marker at +(50, 20), pop-ups at +(5, 5), the quest button as found.
    expect_clicks_follow_finds(trace, {{quest_button, 0, 0}, {popups, 5, 5}, {marker, 50, 20}});
    for (const Step& s : only(trace, Kind::kSearch)) {
      if (s.search.names == marker) {
        expect_search(s.search, kRightQuarter, "ff8888-000000");
      } else {
        expect_search(s.search, kFull, s.search.names == popups ? "000000-c6c2b4" : "");
      }
    }
    // The first cycle clicks the quest button, and the marker that this
    // brings into the tracker within the same cycle.
    std::vector<std::string> first_cycle = idle_upkeep(p);
    first_cycle.insert(first_cycle.end(), {"find " + quest_button, "click renwu", "find " + popups, "find " + marker,
                                           "click quest_entry", "pause 500"});
    ASSERT_GE(trace.size(), first_cycle.size());
    EXPECT_EQ(labels({trace.begin(), trace.begin() + std::ptrdiff_t(first_cycle.size())}), first_cycle);
    // The marker's clicks land on the tracker entry beside it (again in every
    // cycle while the character walks: the game ignores those).
    for (std::size_t i = 0; i + 1 < trace.size(); ++i) {
      if (trace[i].kind == Kind::kSearch && trace[i].search.names == marker && found_at(trace[i].search)) {
        EXPECT_EQ(trace[i + 1].target, "quest_entry") << "step " << i;
      }
    }
    int quest_button_clicks = 0;
    for (const Step& c : only(trace, Kind::kClick)) quest_button_clicks += c.target == "renwu";
    EXPECT_EQ(quest_button_clicks, 1);
    // Every cycle waits 500 ms and nothing else.
    for (sim::Ms ms : pauses(trace)) EXPECT_EQ(ms, 500);
    // Each click reached the game window as move (2), down (1), up (0) at
    // one point.
    const auto messages = game.sim().messages();
    ASSERT_EQ(messages.size(), 3 * only(trace, Kind::kClick).size());
    for (std::size_t i = 0; i < messages.size(); i += 3) {
      for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(messages[i + k].window, SimPlatform::kGame);
        EXPECT_EQ(messages[i + k].message, 0x0200u + k);
        EXPECT_EQ(messages[i + k].wparam, std::uintptr_t(k == 0 ? 2 : k == 1 ? 1 : 0));
        EXPECT_EQ(messages[i + k].lparam, messages[i].lparam);
      }
    }
  }
}

// Nothing on screen: each cycle is the upkeep's searches and the routine's
// three, no click, and exactly one pause of 500 ms.
TEST(DailyQuestInWorld, IdleCycleSearchesAndWaitsHalfASecond) {
  for (const ImageSet& set : kAllCodes) {
    SCOPED_TRACE(set.label);
    const bool p = plain(set);
    SimGame game("", set.os_code, VXMR_SOURCE_DIR);
    EXPECT_TRUE(game.run_for(2 * 500, engine::daily_quest));

    std::vector<std::string> cycle = idle_upkeep(p);
    cycle.insert(cycle.end(), {"find " + files("renwu", p), "find " + files(kPopups, p),
                               "find " + text("日", "日xp", p), "pause 500"});
    std::vector<std::string> expected;
    for (int i = 0; i < 2; ++i) expected.insert(expected.end(), cycle.begin(), cycle.end());
    expected.insert(expected.end(), cycle.begin(), cycle.end() - 1);  // the third cycle, stopped at its pause
    EXPECT_EQ(labels(game.trace()), expected);
    EXPECT_EQ(game.sim().now(), 1000);
  }
}

// ---- main quest -----------------------------------------------------------

TEST(MainQuestInWorld, FollowsTheQuestLine) {
  for (const ImageSet& set : kSets) {
    SCOPED_TRACE(set.label);
    const bool p = plain(set);
    SimGame game("travel 500\nmain at=0 steps=wancheng,shiyong2,jixu\n", set.os_code, VXMR_SOURCE_DIR);
    // To the end of the cycle after the one that finished the quest.
    int ends_after_done = 0;
    game.clock().stop_when = [&](sim::Ms ms) {
      return ms == 500 && event_seen(game.sim(), "quest_done") && ++ends_after_done == 2;
    };
    game.clock().set_budget(kFuse);
    EXPECT_TRUE(game.run(engine::main_quest));

    EXPECT_EQ(event_texts(game.sim(), "quest_step", "button"),
              (std::vector<std::string>{"wancheng", "shiyong2", "jixu"}));
    EXPECT_EQ(count(game.sim(), "quest_done"), 1);

    const auto trace = game.trace();
    const std::string line = files("wancheng|shiyong|shiyong2|zhuangbei|kaiqi|jixu|huodezuoji|shenjiangboss", p);
    const std::string marker = text("主", "主xp", p);
    // The main marker is clicked 23 px below it, where the daily one takes 20.
    expect_clicks_follow_finds(trace, {{files("renwu", p)}, {marker, 50, 23}, {line, 0, 0}});
    for (const Step& s : only(trace, Kind::kSearch)) {
      if (s.search.names == marker) {
        expect_search(s.search, kRightQuarter, "ff8888-000000");
      } else {
        expect_search(s.search, kFull, s.search.names == line ? "fffc00-040403" : "");
      }
    }
    // A quest-line click is followed by 1000 ms, then the cycle's 500 ms;
    // no other pause is 1000 ms.
    int line_clicks = 0;
    for (std::size_t i = 0; i + 3 < trace.size(); ++i) {
      if (trace[i].kind != Kind::kSearch || trace[i].search.names != line || !found_at(trace[i].search)) continue;
      ++line_clicks;
      EXPECT_EQ(trace[i + 1].kind, Kind::kClick);
      EXPECT_EQ(trace[i + 2].label(), "pause 1000");
      EXPECT_EQ(trace[i + 3].label(), "pause 500");
    }
    EXPECT_EQ(line_clicks, 3);
    const auto all = pauses(trace);
    EXPECT_EQ(std::count(all.begin(), all.end(), 1000), 3);
    EXPECT_EQ(std::count(all.begin(), all.end(), 500) + 3, sim::Ms(all.size()));
  }
}

// ---- treasure hunt --------------------------------------------------------

constexpr const char* kOreNames[] = {"青铜矿", "黄金矿", "水晶石", "蓝水晶", "火焰石", "红宝石"};
constexpr const char* kOreColours[] = {"ffd700-000000", "ff9912-000000", "00ff00-000000",
                                       "1e99ff-000000", "ff4500-000000", "9933fa-000000"};

// Seven ores: the world lists bronze, crystal, flame and gold first and fills
// gathered places later, so the cursor has to come round from ruby to bronze.
TEST(TreasureHuntInWorld, OneVisitFromBannerToClosedBanner) {
  for (const ImageSet& set : kSets) {
    SCOPED_TRACE(set.label);
    const bool p = plain(set);
    SimGame game("treasure at=0 ores=7\n", set.os_code, VXMR_SOURCE_DIR);
    game.clock().set_budget(kFuse);
    EXPECT_FALSE(game.run(engine::treasure_hunt)) << "the visit returns by itself";

    for (const char* e : {"treasure_registered", "treasure_joined", "treasure_complete", "treasure_done"})
      EXPECT_EQ(count(game.sim(), e), 1) << e;
    EXPECT_EQ(count(game.sim(), "ore_gathered"), 7);
    EXPECT_EQ(count(game.sim(), "ore_dig"), 35) << "five digs per ore, none lost";
    {
      auto l = game.sim().lock();
      int left = 0;
      for (const sim::Event& e : l.log.events())
        if (e.name == "treasure_left") {
          ++left;
          EXPECT_EQ(std::get<bool>(*e.find("complete")), true) << "left after the completion text";
        }
      EXPECT_EQ(left, 1);
    }
    EXPECT_TRUE(open_windows(game.sim()).empty()) << "banner, join panel and claim pop-ups closed";

    const auto trace = game.trace();
    const std::string banner = files("guanghangongxunbaokaiqi", p), completion = text("二十二十", "二十xp", p);

    // Steps 1 to 9: upkeep, the banner's large join button, the pointer onto
    // the icon, the join button, then the first look for the completion text.
    std::vector<std::string> opening = idle_upkeep(p);
    opening.insert(opening.end(),
                   {"find " + banner, "find " + files("lijicanyuda", p), "click lijicanyuda", "pause 2000",
                    "find " + files("guanghangongxunbao", p), "cursor", "pause 2000", "find " + files("lijicanyu", p),
                    "click lijicanyu", "pause 3000", "find " + completion});
    ASSERT_GE(trace.size(), opening.size());
    EXPECT_EQ(labels({trace.begin(), trace.begin() + std::ptrdiff_t(opening.size())}), opening);
    const auto icon = found_at(trace[6].search);
    ASSERT_TRUE(icon);
    EXPECT_EQ(trace[7].x, icon->x + 5);
    EXPECT_EQ(trace[7].y, icon->y + 5);
    expect_search(trace[opening.size() - 1].search, kFull, "ffffff-000000");

    // The gathering loop: the ore cursor runs 1..6 and wraps, the first ore
    // searched is bronze; every ore search is in the right quarter with its
    // colour, and a found ore gets five clicks at +(5, 5), 5 s apart.
    std::vector<std::string> ore_order;
    for (std::size_t i = opening.size(); i < trace.size(); ++i) {
      const Step& s = trace[i];
      if (s.kind != Kind::kSearch) continue;
      for (int k = 0; k < 6; ++k) {
        if (s.search.names != text(kOreNames[k], std::string(kOreNames[k]) + "xp", p)) continue;
        ore_order.push_back(kOreNames[k]);
        expect_search(s.search, kRightQuarter, kOreColours[k]);
        const auto at = found_at(s.search);
        if (!at) continue;
        ASSERT_LT(i + 10, trace.size());
        for (int c = 0; c < 5; ++c) {
          const Step& click = trace[i + 1 + 2 * std::size_t(c)];
          EXPECT_EQ(click.label(), "click ore");
          EXPECT_EQ(click.x, at->x + 5);
          EXPECT_EQ(click.y, at->y + 5);
          EXPECT_EQ(trace[i + 2 + 2 * std::size_t(c)].label(), "pause 5000");
        }
      }
      if (s.search.names == completion) expect_search(s.search, kRightQuarter, "ffffff-000000");
    }
    ASSERT_GE(ore_order.size(), 7u);
    for (std::size_t i = 0; i < ore_order.size(); ++i) EXPECT_EQ(ore_order[i], kOreNames[i % 6]) << "search " << i;

    // Steps 11 to 14: leave, 2 s, the banner clicked as found, its close
    // button in the band beside it.
    ASSERT_GE(trace.size(), 7u);
    const std::vector<Step> closing(trace.end() - 7, trace.end());
    EXPECT_EQ(labels(closing),
              (std::vector<std::string>{"find " + files("tuichubaozang", p), "click tuichubaozang", "pause 2000",
                                        "find " + banner, "click guanghangongxunbaokaiqi", "find " + files("guanbi", p),
                                        "click guanbi"}));
    const auto b = found_at(closing[3].search);
    ASSERT_TRUE(b);
    expect_search(
        closing[5].search,
        "(" + std::to_string(b->x) + "," + std::to_string(b->y - 20) + ",1000," + std::to_string(b->y + 40) + ")",
        "9b7d44-000000");
    std::vector<ClickRule> rules = {
        {files("tuichubaozang", p), 5, 5}, {files(kPopups, p), 5, 5}, {files("lijicanyu", p), 5, 5},
        {files("lijicanyuda", p)},         {banner, 0, 0, true},      {files("guanbi", p)}};
    for (const char* ore : kOreNames) rules.push_back({text(ore, std::string(ore) + "xp", p), 5, 5});
    expect_clicks_follow_finds(trace, rules);
  }
}

// No event on screen: without the banner the large join button is not even
// looked for; with no small join button and no treasure area either, the
// visit ends there, with nothing gathered, left or closed.
TEST(TreasureHuntInWorld, WithoutTheEventTheVisitEndsBeforeGathering) {
  for (const ImageSet& set : kSets) {
    SCOPED_TRACE(set.label);
    const bool p = plain(set);
    SimGame game("", set.os_code, VXMR_SOURCE_DIR);
    EXPECT_FALSE(game.run_for(60000, engine::treasure_hunt)) << "the visit ended by itself";
    std::vector<std::string> expected = idle_upkeep(p);
    expected.insert(expected.end(), {"find " + files("guanghangongxunbaokaiqi", p), "pause 2000",
                                     "find " + files("guanghangongxunbao", p), "pause 2000",
                                     "find " + files("lijicanyu", p), "pause 3000",
                                     "find " + files("tuichubaozang", p)});
    EXPECT_EQ(labels(game.trace()), expected);
  }
}

// Stops the routine on this thread at its next checkpoint (as a stop by the
// player does) once `when` says so of a search. Installed as the plugin's
// search observer in front of the world's; the routine runs behind the
// object's gate for as long as it lives.
class StopOnSearch final : public engine::SearchObserver {
 public:
  explicit StopOnSearch(std::function<bool(const engine::SearchCall&)> when)
      : when_(std::move(when)), gate_scope_(&gate_) {
    previous_ = engine::game_view().set_search_observer(this);
  }
  ~StopOnSearch() override { engine::game_view().set_search_observer(previous_); }
  StopOnSearch(const StopOnSearch&) = delete;
  StopOnSearch& operator=(const StopOnSearch&) = delete;

  bool stopped() const { return gate_.stopped(); }

  void searched(const engine::SearchCall& call) override {
    if (previous_) previous_->searched(call);
    if (when_(call)) gate_.stop();
  }

 private:
  std::function<bool(const engine::SearchCall&)> when_;
  engine::Gate gate_;
  engine::GateScope gate_scope_;
  engine::SearchObserver* previous_ = nullptr;
};

// Ends a routine that searches on and on while the world's clock stands
// still: it would spin for ever where nothing but a pause or a click moves
// the game on. Far more searches at one time than any step makes (an upkeep
// pass and the look before a click come to a dozen).
struct SpinGuard {
  explicit SpinGuard(SimGame& game)
      : stop([&game, last = sim::Ms(-1), at_once = 0](const engine::SearchCall&) mutable {
          const sim::Ms now = game.sim().now();
          at_once = now == last ? at_once + 1 : 1;
          last = now;
          return at_once > 500;
        }) {}
  bool tripped() const { return stop.stopped(); }
  StopOnSearch stop;
};

// The character dies inside a visit: the game refuses every click but the
// revive button's, the visit's one upkeep pass lies behind it, and the task
// loop keeps the visit's turn while the event shows, so no other routine
// revives. The visit answers the dialog as the upkeep does and goes on:
// joined, gathered, left and the banner closed, paced all the while. A death
// two seconds after the large join (the small join then meets the dialog)
// and one between the digs.
TEST(TreasureHuntInWorld, ADeathInsideTheVisitIsAnsweredAndTheVisitGoesOn) {
  const struct {
    const char* what;
    const char* death;
  } cases[] = {{"dead while joining", "death at=2s\n"}, {"dead while digging", "death at=10s\n"}};
  for (const ImageSet& set : kSets)
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(set.label) + ", " + c.what);
      const bool p = plain(set);
      SimGame game(std::string("treasure at=0 ores=2\n") + c.death, set.os_code, VXMR_SOURCE_DIR);
      SpinGuard guard(game);
      game.clock().set_budget(kFuse);
      EXPECT_FALSE(game.run(engine::treasure_hunt)) << "the visit returns by itself";
      EXPECT_FALSE(guard.tripped()) << "searched without a pause while the clicks were refused";
      for (const char* e : {"died", "revived", "treasure_joined", "treasure_complete", "treasure_done"})
        EXPECT_EQ(count(game.sim(), e), 1) << e;
      EXPECT_TRUE(open_windows(game.sim()).empty()) << "banner, join panel and pop-ups closed";
      // The revival is the upkeep's own: the button looked for, then clicked.
      const auto trace = game.trace();
      bool revived_by_upkeep = false;
      for (std::size_t i = 1; i < trace.size(); ++i)
        revived_by_upkeep |= trace[i].label() == "click huichengfuhuo" &&
                             trace[i - 1].label() == "find " + files("huichengfuhuo", p);
      EXPECT_TRUE(revived_by_upkeep);
    }
}

// The world keeps its banner low; here a copy of the banner's title strip
// (title and close button) is painted at the very top of every frame, so the
// routine's last banner search finds it 5 px below the top edge. The close
// button's band then starts 15 px above the game area: passed as computed,
// and the button inside it is still found and clicked.
TEST(TreasureHuntInWorld, BannerAtTheTopGivesACloseBandAboveTheGameArea) {
  for (const ImageSet& set : kSets) {
    SCOPED_TRACE(set.label);
    const bool p = plain(set);
    SimGame game("treasure at=0 ores=1 claim=off\n", set.os_code, VXMR_SOURCE_DIR);
    constexpr int kStripTop = 5;  // banner rows from here on go to row 0
    const sim::Rect banner = game.sim().lock().world.layout().banner;
    game.sim().set_retouch([banner](scan::Image& f) {
      for (int y = 0; y < 40; ++y)
        for (int x = banner.x; x < banner.x + banner.w; ++x) f.set(x, y, f.at(x, banner.y + kStripTop + y));
    });
    game.clock().set_budget(kFuse);
    EXPECT_FALSE(game.run(engine::treasure_hunt));
    EXPECT_EQ(count(game.sim(), "treasure_done"), 1) << "the visit itself is unchanged";

    const auto trace = game.trace();
    ASSERT_GE(trace.size(), 4u);
    const std::vector<Step> closing(trace.end() - 4, trace.end());
    // The copy is the topmost banner: both clicks go to it, where the world
    // itself has bare ground.
    EXPECT_EQ(labels(closing),
              (std::vector<std::string>{"find " + files("guanghangongxunbaokaiqi", p), "click (ground)",
                                        "find " + files("guanbi", p), "click (ground)"}));
    const auto b = found_at(closing[0].search);
    ASSERT_TRUE(b);
    ASSERT_LT(b->y, 20) << "banner copy found near the top";
    EXPECT_EQ(closing[2].search.y1, b->y - 20);
    EXPECT_LT(closing[2].search.y1, 0);
    expect_search(
        closing[2].search,
        "(" + std::to_string(b->x) + "," + std::to_string(b->y - 20) + ",1000," + std::to_string(b->y + 40) + ")",
        "9b7d44-000000");
    const auto close = found_at(closing[2].search);
    ASSERT_TRUE(close) << "the close button inside the band is found";
    EXPECT_LT(close->y, 20);
    EXPECT_EQ(closing[3].x, close->x);
    EXPECT_EQ(closing[3].y, close->y);
  }
}

// ---- potions --------------------------------------------------------------

TEST(BuyPotionsInWorld, BuysAndClosesEveryWindowOnePerSecond) {
  for (const ImageSet& set : kSets)
    for (int windows = 1; windows <= 3; ++windows) {
      SCOPED_TRACE(std::string(set.label) + ", windows " + std::to_string(windows));
      const bool p = plain(set);
      SimGame game("potions at=0 windows=" + std::to_string(windows) + "\n", set.os_code, VXMR_SOURCE_DIR);
      EXPECT_FALSE(game.run(engine::buy_potions));

      EXPECT_EQ(count(game.sim(), "potions_bought"), 1);
      EXPECT_TRUE(open_windows(game.sim()).empty());
      const std::string close = "find " + files("guanbi", p);
      std::vector<std::string> expected = {"find " + files("goumaiyaopin", p),
                                           "find " + files("querendakai", p),
                                           "click querendakai",
                                           "pause 1000",
                                           "find " + files("goumai", p),
                                           "click goumai"};
      // The shop, the bag and the receipt close in the order the topmost
      // search meets them; what is left to close decides only the clicks.
      // A third close that found a window is followed by one more look.
      for (int i = 0; i < 3; ++i) {
        expected.push_back(close);
        if (i < windows) expected.push_back("click guanbi");
        if (i < 2) expected.push_back("pause 1000");
      }
      if (windows == 3) expected.push_back(close);
      const auto trace = game.trace();
      EXPECT_EQ(labels(trace), expected);
      for (const Step& s : only(trace, Kind::kSearch))
        expect_search(s.search, s.search.names == files("goumai", p) ? kRightQuarter : kFull, "");
      expect_clicks_follow_finds(trace, {{files("querendakai", p)}, {files("goumai", p)}, {files("guanbi", p)}});
    }
}

// What the tray tip tells of the last activity: a purchase stopped half-way
// (the shop open, nothing bought) was stopped, not done; one played to its
// end was done.
TEST(BuyPotionsInWorld, APurchaseStoppedHalfWayIsNotCountedDone) {
  for (bool stopped : {true, false}) {
    SCOPED_TRACE(stopped ? "stopped with the shop open" : "played to its end");
    SimGame game("potions at=0 windows=3\n", 5, VXMR_SOURCE_DIR);
    {
      StopOnSearch stop([&](const engine::SearchCall& call) { return stopped && call.names == "goumai.bmp"; });
      EXPECT_EQ(game.run([] { engine::buy_potions(); }), stopped);
    }
    const engine::ActivityStatus a = engine::activity_status();
    EXPECT_EQ(a.last, "购买药品");
    EXPECT_EQ(a.last_outcome, stopped ? engine::ActivityOutcome::kStopped : engine::ActivityOutcome::kDone);
    EXPECT_EQ(count(game.sim(), "potions_bought"), stopped ? 0 : 1);
  }
}

// A prompt that nothing answers: the call still takes its three seconds (the
// wait for a redraw that never comes after the confirm click is paid by the
// pause after it), and the three close searches find nothing to click.
TEST(BuyPotionsInWorld, NothingToCloseStillTakesThreeSeconds) {
  SimGame game("potions at=0\n", 5, VXMR_SOURCE_DIR);
  game.sim().set_deliver(false);
  EXPECT_FALSE(game.run(engine::buy_potions));
  EXPECT_EQ(labels(game.trace()),
            (std::vector<std::string>{"find goumaiyaopin.bmp", "find querendakai.bmp", "click (not delivered)",
                                      "pause 1000", "find goumai.bmp", "find guanbi.bmp", "pause 1000",
                                      "find guanbi.bmp", "pause 1000", "find guanbi.bmp"}));
  EXPECT_EQ(game.sim().now(), 3000);
}

TEST(BuyPotionsInWorld, NoPromptIsOneSearch) {
  for (const ImageSet& set : kAllCodes) {
    SCOPED_TRACE(set.label);
    SimGame game("", set.os_code, VXMR_SOURCE_DIR);
    engine::buy_potions();
    EXPECT_EQ(labels(game.trace()), std::vector<std::string>{"find " + files("goumaiyaopin", plain(set))});
  }
}

// ---- waiting for the redraw -----------------------------------------------

// A click the game never draws: a routine that pauses longer than the bound
// after it owes no wait and makes no capture in the pause; one that looks at
// once waits out the bound, looking once a game frame. Also when the world
// moves behind the dialog, drawing a new frame all the while: only the patch
// around the click tells whether the click was drawn.
TEST(RedrawInWorld, TheWaitForAClickIsPaidAtTheNextLookAndNotInAPause) {
  for (const char* world : {"still", "moving"}) {
    SCOPED_TRACE(world);
    SimGame game(std::string("world ") + world + "\ndaily at=0 steps=shiyong\n", 5, VXMR_SOURCE_DIR);
    game.sim().set_deliver(false);
    const engine::GameScreen screen;
    sim::Ms clicked = game.sim().now();
    ASSERT_TRUE(screen.click(screen.find(engine::refs::kQuestButton)));
    int captures = game.sim().captures();
    engine::pause_ms(500);
    EXPECT_EQ(game.sim().captures(), captures);
    EXPECT_TRUE(screen.find(engine::refs::kQuestButton));
    EXPECT_EQ(game.sim().now(), clicked + 500);

    clicked = game.sim().now();
    ASSERT_TRUE(screen.click(screen.find(engine::refs::kQuestButton)));
    captures = game.sim().captures();
    EXPECT_TRUE(screen.find(engine::refs::kQuestButton));
    EXPECT_EQ(game.sim().now(), clicked + engine::kRedrawBoundMs);
    EXPECT_GE(game.sim().captures() - captures, int(engine::kRedrawBoundMs / engine::kRedrawPollMs));
  }
}

// A click the game draws ends the wait at the first frame that shows it,
// over a still world and over a moving one alike.
TEST(RedrawInWorld, ADrawnClickEndsTheWaitAtItsFrame) {
  for (const char* world : {"still", "moving"}) {
    SCOPED_TRACE(world);
    SimGame game(std::string("world ") + world + "\ndaily at=0 steps=shiyong,shiyong\n", 5, VXMR_SOURCE_DIR);
    const engine::GameScreen screen;
    const sim::Ms clicked = game.sim().now();
    ASSERT_TRUE(screen.click(screen.find(engine::refs::kQuestButton)));
    screen.find(engine::refs::kQuestButton);
    EXPECT_LT(game.sim().now(), clicked + engine::kRedrawBoundMs);
  }
}

// ---- revival --------------------------------------------------------------

TEST(ReviveInWorld, OneClickOnTheButtonAndNoPause) {
  for (const ImageSet& set : kAllCodes)
    for (bool dead : {true, false}) {
      SCOPED_TRACE(std::string(set.label) + (dead ? ", dead" : ", alive"));
      const bool p = plain(set);
      SimGame game(dead ? "death at=0\n" : "", set.os_code, VXMR_SOURCE_DIR);
      engine::revive_in_town();
      const auto trace = game.trace();
      std::vector<std::string> expected = {"find " + files("huichengfuhuo", p)};
      if (dead) expected.push_back("click huichengfuhuo");
      EXPECT_EQ(labels(trace), expected);
      expect_search(trace[0].search, kFull, "");
      expect_clicks_follow_finds(trace, {{files("huichengfuhuo", p)}});
      EXPECT_EQ(count(game.sim(), "revived"), dead ? 1 : 0);
    }
}

// The character dies between the search that found the quest button and
// the click on it: the click is not made (the game would refuse it, and the
// routine would take it for done) until the revival, and the button itself
// is clicked all the same.
TEST(ReviveInWorld, NothingButItsButtonIsClickedWhileTheDialogShows) {
  SimGame game("daily at=0 steps=shiyong\ndeath at=100ms\n", 5, VXMR_SOURCE_DIR);
  const engine::GameScreen screen;
  const auto button = screen.find(engine::refs::kQuestButton);
  ASSERT_TRUE(button);
  engine::pause_ms(500);
  EXPECT_FALSE(screen.click(button));
  EXPECT_EQ(count(game.sim(), "click"), 0);

  engine::revive_in_town();
  EXPECT_EQ(count(game.sim(), "revived"), 1);
  EXPECT_TRUE(screen.click(screen.find(engine::refs::kQuestButton)));
  EXPECT_EQ(count(game.sim(), "click"), 2);  // the revival's and the button's
}

// ---- upkeep ---------------------------------------------------------------

// Potions, then revival, then (when the setting says so, read afresh each
// time) skills, with no pause between them: the revival click is followed
// at once by the skill routine's first search.
TEST(UpkeepInWorld, RunsItsRoutinesInOrderAndReadsTheSkillSettingEachTime) {
  SimGame game("death at=0\nskills at=0 upgrades=1\n", 5, VXMR_SOURCE_DIR);
  engine::run_upkeep();
  EXPECT_EQ(labels(game.trace()),
            (std::vector<std::string>{"find goumaiyaopin.bmp", "find huichengfuhuo.bmp", "click huichengfuhuo"}));
  EXPECT_EQ(count(game.sim(), "skill_upgraded"), 0);

  game.sim().clear_trace();
  for (bool on : {false, true}) {
    game.set_choice(engine::kUpgradeSkillsTick, on);
    engine::run_upkeep();
  }
  const auto trace = game.trace();
  ASSERT_GE(trace.size(), 4u);
  EXPECT_EQ(labels({trace.begin(), trace.begin() + 4}),
            (std::vector<std::string>{"find goumaiyaopin.bmp", "find huichengfuhuo.bmp", "find goumaiyaopin.bmp",
                                      "find huichengfuhuo.bmp"}));
  EXPECT_EQ(trace[4].label(), "find bianqiang.bmp");
  EXPECT_EQ(count(game.sim(), "skill_upgraded"), 1);
  EXPECT_TRUE(pauses(trace).empty());
}

// A game that draws late: each click shows on screen only some time after
// it was handled. A quest routine's cycles (upkeep, then its half-second
// pause) still buy, spend every upgrade and leave no window open, with every
// element moved and a noisy ground, when the prompt and the skill points come
// while the skill check has been opening and closing its panel each cycle.
// Also when the game draws later than a click waits for its redraw.
TEST(UpkeepInWorld, LeavesNoWindowOpenOnAScreenThatDrawsLate) {
  for (const ImageSet& set : kSets)
    for (sim::Ms lag : {sim::Ms(100), sim::Ms(400)}) {
      SCOPED_TRACE(std::string(set.label) + ", drawn " + std::to_string(lag) + " ms late");
      SimGame game("placement random\nseed 17\nnoise 30\npotions at=2500 windows=3\nskills at=2500 upgrades=2\n",
                   set.os_code, VXMR_SOURCE_DIR);
      game.set_choice(engine::kUpgradeSkillsTick, true);
      game.sim().set_redraw_lag(lag);
      for (int cycle = 0; cycle < 8; ++cycle) {
        engine::run_upkeep();
        engine::pause_ms(500);
      }
      EXPECT_EQ(count(game.sim(), "potions_bought"), 1);
      EXPECT_EQ(count(game.sim(), "skill_upgraded"), 2);
      EXPECT_EQ(open_windows(game.sim()), std::vector<std::string>{});
    }
}

// A skill panel whose hint outlasts the skill check's passes stays open: the
// pass says so in the run log, and the next pass closes it first, then checks
// the skills again and spends the rest.
TEST(UpkeepInWorld, WhatAPassLeavesOpenIsLoggedAndTheNextPassClosesIt) {
  const int upgrades = engine::kMaxHintPasses * 5;
  SimGame game("skills at=0 upgrades=" + std::to_string(upgrades) + "\n", 5, VXMR_SOURCE_DIR);
  game.set_choice(engine::kUpgradeSkillsTick, true);
  // The upkeep's own lines (the outcome of each upgrade is told as well).
  const LogLines log([](std::string_view line) { return line.starts_with("upkeep:"); });

  engine::run_upkeep();
  EXPECT_EQ(open_windows(game.sim()), std::vector<std::string>{"skill_panel"});
  std::vector<std::string> lines = log.lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("skill panel still open"), std::string::npos) << lines[0];

  engine::run_upkeep();
  EXPECT_EQ(open_windows(game.sim()), std::vector<std::string>{});
  EXPECT_EQ(count(game.sim(), "skill_upgraded"), upgrades);
  lines = log.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find("closed the skill panel"), std::string::npos) << lines[1];
}

// A stop can come anywhere in an upkeep pass (the stop key makes it an
// ordinary thing): here with the purchase's shop and bag open, and with the
// skill panel open. The pass has recorded what it opened as it went, so the
// next start's first pass closes it, also when the player has unticked the
// skills meanwhile.
TEST(UpkeepInWorld, AStopInThePassLeavesItsWindowsToTheNextPass) {
  const struct {
    const char* what;
    const char* scenario;
    const char* stop_after;  // the search after which the stop comes
  } cases[] = {
      {"shop and bag open", "potions at=0 windows=3\n", "goumai.bmp"},
      {"skill panel open", "skills at=0 upgrades=1\n", "推荐升级"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SimGame game(c.scenario, 5, VXMR_SOURCE_DIR);
    game.set_choice(engine::kUpgradeSkillsTick, true);
    {
      StopOnSearch stop([&](const engine::SearchCall& call) { return call.names == c.stop_after; });
      EXPECT_TRUE(game.run(engine::run_upkeep)) << "stopped in the middle of the pass";
    }
    ASSERT_FALSE(open_windows(game.sim()).empty()) << "the stop came with a window open";

    game.set_choice(engine::kUpgradeSkillsTick, false);
    EXPECT_FALSE(game.run(engine::run_upkeep));
    EXPECT_EQ(open_windows(game.sim()), std::vector<std::string>{}) << "the next pass closed what was open";
  }
}

// ---- skills ---------------------------------------------------------------

// Checks one run of upgrade_skills over a panel with a hint: hint clicks at
// +(10, 5); per pass at most four upgrade buttons, top to bottom, each
// searched below the previous one; the panel closed with the button as found.
void expect_skill_passes(const std::vector<Step>& trace, bool p, int passes, bool closes) {
  const std::string hint = text("推荐升级", "推升xp", p), upgrade = files("shengji", p), close = files("guanbi", p);
  expect_clicks_follow_finds(trace, {{files("bianqiang", p)}, {upgrade}, {close}, {hint, 10, 5, true}});
  int hint_clicks = 0, pass_clicks = 0, last_y = -1;
  for (std::size_t i = 0; i < trace.size(); ++i) {
    const Step& s = trace[i];
    if (s.kind == Kind::kClick && s.target == "hint") {
      ASSERT_GT(i, 0u);
      const engine::SearchCall* last_hint = nullptr;
      for (std::size_t j = i; j-- > 0;)
        if (trace[j].kind == Kind::kSearch && trace[j].search.names == hint) {
          last_hint = &trace[j].search;
          break;
        }
      ASSERT_TRUE(last_hint);
      const auto at = found_at(*last_hint);
      ASSERT_TRUE(at);
      EXPECT_EQ(s.x, at->x + 10);
      EXPECT_EQ(s.y, at->y + 5);
      ++hint_clicks;
      pass_clicks = 0;
      last_y = -1;
    }
    if (s.kind == Kind::kSearch && s.search.names == upgrade) {
      const std::string region = last_y < 0 ? kFull : "(0," + std::to_string(last_y + 10) + ",1000,650)";
      expect_search(s.search, region, "9b7d44-000000");
      if (const auto at = found_at(s.search)) {
        EXPECT_GT(at->y, last_y) << "top to bottom";
        last_y = at->y;
        EXPECT_LE(++pass_clicks, 4);
      }
    }
    if (s.kind == Kind::kSearch && s.search.names == hint) expect_search(s.search, kFull, "00ff00-031a00");
  }
  EXPECT_EQ(hint_clicks, passes);
  // A close is confirmed by the heading's search that finds it gone.
  ASSERT_GE(trace.size(), 2u);
  if (closes) {
    EXPECT_EQ(trace[trace.size() - 2].label(), "click guanbi");
    EXPECT_EQ(trace.back().label(), "find " + files("jineng", p));
    EXPECT_FALSE(found_at(trace.back().search));
  } else {
    EXPECT_EQ(trace.back().label(), "find " + hint);
  }
  EXPECT_TRUE(pauses(trace).empty()) << "the skill routine never waits";
}

TEST(UpgradeSkillsInWorld, SpendsEveryUpgradeFourAPassAndClosesThePanel) {
  struct Case {
    int upgrades;
    int passes;
  };
  // Dealt round five skills: 5 upgrades show five buttons, the top four go
  // in the first pass and the fifth in the second.
  const Case cases[] = {{1, 1}, {5, 2}, {9, 3}};
  for (const ImageSet& set : kSets)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(set.label) + ", upgrades " + std::to_string(c.upgrades));
      const bool p = plain(set);
      SimGame game("skills at=0 upgrades=" + std::to_string(c.upgrades) + "\n", set.os_code, VXMR_SOURCE_DIR);
      engine::upgrade_skills();
      EXPECT_EQ(count(game.sim(), "skill_upgraded"), c.upgrades);
      EXPECT_TRUE(open_windows(game.sim()).empty());
      const auto trace = game.trace();
      expect_skill_passes(trace, p, c.passes, true);
      // The sweep stops at the first search that finds nothing, or after
      // the fourth click without a fifth search.
      int searches = 0;
      for (const Step& s : only(trace, Kind::kSearch)) searches += s.search.names == files("shengji", p);
      EXPECT_EQ(searches, c.upgrades + 1) << "one search per click, plus the one that ends the last sweep";
    }
}

// No hint: the panel is closed with the button beside its heading, at
// +(10, 5), searched only in the band from 20 above to 30 below the heading,
// and the heading's search confirms it went. A close click the game missed
// is tried again the same way.
TEST(UpgradeSkillsInWorld, WithoutAHintClosesThePanelBesideItsHeading) {
  for (const ImageSet& set : kSets)
    for (bool missed : {false, true}) {
      SCOPED_TRACE(std::string(set.label) + (missed ? ", first close missed" : ""));
      const bool p = plain(set);
      SimGame game("", set.os_code, VXMR_SOURCE_DIR);
      if (missed) game.sim().lose_click(2);  // after the click that opens the panel
      EXPECT_TRUE(engine::upgrade_skills());
      const auto trace = game.trace();
      const std::string heading_find = "find " + files("jineng", p), close_find = "find " + files("guanbi", p);
      std::vector<std::string> expected = {"find " + files("bianqiang", p), "click bianqiang",
                                           "find " + text("推荐升级", "推升xp", p), heading_find};
      // A missed close is tried again only once the heading has stayed for
      // a while (looked for frame after frame: one line here), and only
      // while no revive dialog refuses the game's clicks.
      if (missed)
        expected.insert(expected.end(),
                        {close_find, "click (not delivered)", heading_find, "find " + files("huichengfuhuo", p)});
      expected.insert(expected.end(), {close_find, "click guanbi", heading_find});
      std::vector<std::string> outline = labels(trace);
      outline.erase(std::unique(outline.begin(), outline.end(),
                                [&](const std::string& a, const std::string& b) { return a == b && a == heading_find; }),
                    outline.end());
      EXPECT_EQ(outline, expected);
      EXPECT_EQ(trace.size() > expected.size(), missed) << "the heading looked for again only after the missed close";
      expect_search(trace[3].search, kFull, "9b7d44-000000");
      const auto heading = found_at(trace[3].search);
      ASSERT_TRUE(heading);
      for (std::size_t i = 4; i < trace.size(); ++i) {
        if (trace[i].label() == close_find)
          expect_search(trace[i].search,
                        "(" + std::to_string(heading->x) + "," + std::to_string(heading->y - 20) + ",1000," +
                            std::to_string(heading->y + 30) + ")",
                        "");
      }
      EXPECT_FALSE(found_at(trace.back().search)) << "the heading is gone";
      expect_clicks_follow_finds(trace, {{files("bianqiang", p)}, {files("guanbi", p), 10, 5}});
      EXPECT_TRUE(open_windows(game.sim()).empty());
    }
}

// A death while the panel's close is being confirmed: the revive dialog
// refuses every click, so the close is not tried again; the panel is left
// to the next pass, which revives first.
TEST(UpgradeSkillsInWorld, ACloseIsNotTriedAgainUnderTheReviveDialog) {
  // The close is lost (the second click, after the one that opens the
  // panel) and made a quarter second after the panel opened; the death
  // comes while the routine waits to see the panel gone.
  SimGame game("death at=600ms\n", 5, VXMR_SOURCE_DIR);
  game.sim().lose_click(2);
  EXPECT_FALSE(engine::upgrade_skills()) << "the panel stays";
  int closes = 0;
  for (const Step& s : only(game.trace(), Kind::kClick)) closes += s.target != "bianqiang";
  EXPECT_EQ(closes, 1) << "no close clicked into the revive dialog";
  EXPECT_EQ(count(game.sim(), "died"), 1);
}

// A hint that outlasts the passes (more upgrades than the bound lets it
// click) is left on screen: kMaxHintPasses passes of four, no close. Dealt
// round five skills, each of the top four has one upgrade per pass.
TEST(UpgradeSkillsInWorld, StopsAfterItsBoundOnHintPasses) {
  const int upgrades = engine::kMaxHintPasses * 5;
  SimGame game("skills at=0 upgrades=" + std::to_string(upgrades) + "\n", 5, VXMR_SOURCE_DIR);
  engine::upgrade_skills();
  EXPECT_EQ(count(game.sim(), "skill_upgraded"), engine::kMaxHintPasses * 4);
  EXPECT_EQ(open_windows(game.sim()), std::vector<std::string>{"skill_panel"});
  const auto trace = game.trace();
  // It ends on the hint, found once more after the last pass.
  expect_skill_passes(trace, true, engine::kMaxHintPasses, false);
  ASSERT_FALSE(trace.empty());
  EXPECT_TRUE(found_at(trace.back().search));
}

}  // namespace
}  // namespace vxmr::testing
