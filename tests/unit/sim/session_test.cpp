// What happens around the game: a lost connection, a failed page, the entry
// screen and a closed browser. Each shows on screen as the assistant would
// meet it, refuses what the game refuses meanwhile, and ends by exactly the
// remedy a player would use; the log pairs each start with its end.
#include <gtest/gtest.h>

#include "sim/session.h"
#include "world_test_support.h"

namespace vxmr::sim::testing {
namespace {

constexpr Ms kSec = 1000;

// One move of a player or of time.
struct Step {
  enum Kind { kAdvance, kClick, kReload, kReopen } kind;
  Ms ms = 0;                // kAdvance
  const char* element = "";  // kClick: the element clicked at its middle
};
Step advance(Ms ms) { return {Step::kAdvance, ms}; }
Step click(const char* element) { return {Step::kClick, 0, element}; }
constexpr Step kF5{Step::kReload};
constexpr Step kReopenBrowser{Step::kReopen};

void play(World& w, const Step& s) {
  switch (s.kind) {
    case Step::kAdvance: w.advance(s.ms); break;
    case Step::kReload: w.key_down(kReloadKey); break;
    case Step::kReopen: w.reopen(); break;
    case Step::kClick: {
      const auto els = w.visible_elements();
      const ElementBox* e = element(els, s.element);
      ASSERT_NE(e, nullptr) << s.element << " is not on screen";
      w.click(e->rect.x + e->rect.w / 2, e->rect.y + e->rect.h / 2);
      break;
    }
  }
}

// The world's events but its start, the mouse's, the pointer's, the keys'
// and the quest's own (offered at 0 in every case).
std::vector<std::string> session_events(const EventRecorder& log) {
  std::vector<std::string> out;
  for (const std::string& name : log.names(true))
    if (name != "key" && name != "quest_offered" && name != "world_start") out.push_back(name);
  return out;
}

TEST(Session, EachBreakShowsItsScreenAndEndsByItsRemedy) {
  struct Case {
    const char* line;
    std::vector<Step> steps;
    std::vector<const char*> on_screen;  // after the break began, what the assistant can find
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"disconnect at=1s lasts=10s",
       {advance(1 * kSec), click("chonglianjie"), advance(10 * kSec), click("chonglianjie")},
       {"chonglianjie", "renwu", "bianqiang"},
       {"disconnected", "window_opened", "reconnect_failed", "network_back", "window_closed", "reconnected"}},
      {"page_error at=1s",
       {advance(1 * kSec), kF5, click("jinruyouxi")},
       {},
       {"page_error", "page_reloaded", "entered"}},
      {"logout at=1s", {advance(1 * kSec), click("jinruyouxi")}, {"jinruyouxi"}, {"logged_out", "entered"}},
      {"browser_closes at=1s",
       {advance(1 * kSec), advance(5 * kSec), kReopenBrowser, click("jinruyouxi")},
       {},
       {"browser_closed", "browser_reopened", "entered"}},
      // A reload while the network is down loads the error page; once it is
      // back, a reload brings the entry screen.
      {"disconnect at=1s lasts=10s",
       {advance(1 * kSec), kF5, advance(10 * kSec), kF5, click("jinruyouxi")},
       {"chonglianjie", "renwu", "bianqiang"},
       {"disconnected", "window_opened", "window_closed", "page_error", "network_back", "page_reloaded", "entered"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EventRecorder log;
    auto w = make_world(std::string("daily at=0 steps=shiyong\n") + c.line + "\n", log);
    play(*w, c.steps[0]);
    std::vector<std::string> shown;
    for (const ElementBox& e : w->visible_elements()) shown.push_back(e.name);
    std::vector<std::string> expected_shown(c.on_screen.begin(), c.on_screen.end());
    std::sort(shown.begin(), shown.end());
    std::sort(expected_shown.begin(), expected_shown.end());
    EXPECT_EQ(shown, expected_shown);
    for (std::size_t i = 1; i < c.steps.size(); ++i) play(*w, c.steps[i]);
    EXPECT_EQ(session_events(log), c.events);
    // The game is back as it was: the quest offered before the break is still there.
    const auto els = w->visible_elements();
    EXPECT_NE(element(els, "renwu"), nullptr);
    EXPECT_TRUE(w->browser_open());
  }
}

TEST(Session, WhileBrokenTheGameRefusesOrCannotBeReached) {
  const char* lines[] = {"disconnect at=0 lasts=1m", "page_error at=0", "logout at=0", "browser_closes at=0"};
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    EventRecorder log;
    auto w = make_world(std::string("daily at=0 steps=shiyong\n") + line + "\n", log);
    World reference(scenario_of("daily at=0 steps=shiyong\n"));
    const auto els = reference.visible_elements();
    const ElementBox* quest = element(els, "renwu");
    ASSERT_NE(quest, nullptr);
    w->click(quest->rect.x + 2, quest->rect.y + 2);
    EXPECT_EQ(count(log, "quest_accepted"), 0);
  }
}

TEST(Session, AFailedPageShowsNoGamePixelsAndHoldsTheWorld) {
  EventRecorder log;
  auto w = make_world("page_error at=0\ndaily at=5s steps=shiyong\n", log);
  World game(scenario_of("daily at=5s steps=shiyong\n"));
  // Not one pixel of the game's frame survives on the error page.
  const scan::Image& page = w->frame();
  const scan::Image& frame = game.frame();
  int white = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) white += page.row(y)[x] == 0xffffffff;
  EXPECT_GT(white, page.width() * page.height() * 9 / 10);
  EXPECT_NE(std::vector<scan::Argb>(page.row(600), page.row(600) + page.width()),
            std::vector<scan::Argb>(frame.row(600), frame.row(600) + frame.width()));
  // The quest due meanwhile waits for the page to be back.
  w->advance(60 * kSec);
  EXPECT_EQ(count(log, "quest_offered"), 0);
  w->key_down(kReloadKey);
  EXPECT_EQ(count(log, "quest_offered"), 1);
  EXPECT_EQ(all(log, "quest_offered")[0]->t, 60 * kSec);
}

TEST(Session, TheWorldGoesOnAtTheEntryScreenAndWithTheBrowserClosed) {
  for (const char* line : {"logout at=0", "browser_closes at=0"}) {
    SCOPED_TRACE(line);
    EventRecorder log;
    auto w = make_world(std::string(line) + "\ndaily at=5s steps=shiyong\n", log);
    w->advance(10 * kSec);
    ASSERT_EQ(count(log, "quest_offered"), 1);
    EXPECT_EQ(all(log, "quest_offered")[0]->t, 5 * kSec);
  }
}

TEST(Session, ABreakDueWhileAnotherIsUnderWayIsSkipped) {
  EventRecorder log;
  auto w = make_world("logout at=0\npage_error at=1s\ndisconnect at=2s lasts=1s\nbrowser_closes at=3s\n", log);
  w->advance(5 * kSec);
  std::vector<std::string> skipped;
  for (const Event* e : all(log, "skipped")) skipped.push_back(e->text("happening"));
  EXPECT_EQ(skipped, (std::vector<std::string>{"page_error", "disconnect", "browser_closes"}));
  EXPECT_TRUE(w->browser_open());
}

TEST(Session, BreaksRecurAndParseLikeTheOtherHappenings) {
  EventRecorder log;
  auto w = make_world("logout at=1m every=10m until=35m\n", log);
  for (int i = 0; i < 40; ++i) {
    w->advance(60 * kSec);
    if (element(w->visible_elements(), "jinruyouxi")) w->click(w->layout().enter.x + 2, w->layout().enter.y + 2);
  }
  std::vector<Ms> times;
  for (const Event* e : all(log, "logged_out")) times.push_back(e->t);
  EXPECT_EQ(times, (std::vector<Ms>{60 * kSec, 660 * kSec, 1260 * kSec, 1860 * kSec}));
  EXPECT_EQ(count(log, "entered"), 4);

  struct Bad {
    const char* text;
    const char* error;
  };
  const Bad bad[] = {
      {"disconnect at=0", "line 1: disconnect: missing lasts="},
      {"logout at=0 lasts=2s", "line 1: logout: unknown key 'lasts'"},
      {"browser_closes every=1h", "line 1: browser_closes: missing at="},
  };
  for (const Bad& b : bad) {
    std::string error;
    EXPECT_FALSE(parse_scenario(b.text, &error).has_value()) << b.text;
    EXPECT_EQ(error, b.error);
  }
}

}  // namespace
}  // namespace vxmr::sim::testing
