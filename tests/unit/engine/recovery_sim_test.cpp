// The recovery of a broken session: the ladder's decisions as a table, and
// each kind of break met in the practice game's world, recovered by the
// step that answers it (or given up when nothing does), told as the outcome
// that the game's own log bears out.
#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/outcomes.h"
#include "engine/routines/give_ups.h"
#include "engine/tasks/recovery.h"
#include "engine/tasks/session_check.h"
#include "engine/tasks/task_loop.h"
#include "sim_trace.h"

namespace vxmr::testing {
namespace {

using engine::LadderTries;
using engine::RecoveryStep;
using engine::SessionBreak;

LadderTries made(int reconnect, int enter, int reload, int reopen) { return LadderTries{{reconnect, enter, reload, reopen}}; }

TEST(RecoveryLadder, EachBreakTakesItsOwnAnswerThenClimbs) {
  constexpr auto D = SessionBreak::kReconnectDialog, E = SessionBreak::kEntryScreen, N = SessionBreak::kNoGame,
                 G = SessionBreak::kWindowGone;
  struct Case {
    const char* what;
    SessionBreak seen;
    LadderTries tries;
    RecoveryStep next;
  } cases[] = {
      {"the dialog: 重新连接 first", D, made(0, 0, 0, 0), RecoveryStep::kReconnect},
      {"the dialog after three tries: once more", D, made(3, 0, 0, 0), RecoveryStep::kReconnect},
      {"the dialog, its tries spent: reload", D, made(4, 0, 0, 0), RecoveryStep::kReloadPage},
      {"the entry screen: 进入游戏", E, made(0, 0, 0, 0), RecoveryStep::kEnterGame},
      {"the entry screen after a reload: 进入游戏 still has its tries", E, made(4, 0, 1, 0), RecoveryStep::kEnterGame},
      {"the entry screen, its tries spent: reload", E, made(0, 3, 0, 0), RecoveryStep::kReloadPage},
      {"no game: reload", N, made(0, 0, 0, 0), RecoveryStep::kReloadPage},
      {"no game, reloads spent: a new browser", N, made(0, 0, 2, 0), RecoveryStep::kReopenBrowser},
      {"the window gone: a new browser at once", G, made(0, 0, 0, 0), RecoveryStep::kReopenBrowser},
      {"the window gone, reloads left: none is made", G, made(0, 0, 0, 1), RecoveryStep::kReopenBrowser},
      {"no game, everything spent", N, made(4, 3, 2, 2), RecoveryStep::kGiveUp},
      {"the dialog, everything above it spent", D, made(4, 0, 2, 2), RecoveryStep::kGiveUp},
      {"the window gone, new browsers spent", G, made(0, 0, 0, 2), RecoveryStep::kGiveUp},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::next_step(c.seen, c.tries), c.next) << c.what;

  struct Told {
    LadderTries tries;
    engine::Outcome outcome;
  } told[] = {
      {made(2, 0, 0, 0), engine::Outcome::kReconnected},
      {made(0, 1, 0, 0), engine::Outcome::kEnteredAgain},
      {made(4, 1, 1, 0), engine::Outcome::kPageReloaded},
      {made(0, 1, 2, 1), engine::Outcome::kBrowserReopened},
  };
  for (const Told& t : told) EXPECT_EQ(engine::recovered_outcome(t.tries), t.outcome);
}

// The routines' threads, none running: the recovery holds and lets go of nothing.
engine::TaskThreads& no_routines() {
  static engine::TaskThreads threads{engine::TaskThreads::Bodies{}};
  return threads;
}

// A break of the world met by a recovery, as the task loop meets it: seen
// twice, then the ladder climbed; the program's side (a browser to launch,
// the news of the tasks' end and of a new browser) is the test's.
struct BrokenSession {
  SimGame game;
  bool back = false;
  bool ended = false;             // the program was told the tasks ended
  WindowHandle reopened = 0;      // the browser the program was told of
  std::optional<SessionBreak> seen;

  // `line`: the break, a second into a world of the smallest game area,
  // where a daily quest is offered.
  explicit BrokenSession(const std::string& line)
      : game("size 960 620\ndaily at=0 steps=shiyong\n" + line + "\n", 5, VXMR_SOURCE_DIR) {
    auto config = *engine::current_config();
    config.reopen_browser = [this] {
      game.sim().launch_browser();
      return true;
    };
    config.tasks_ended = [this] { ended = true; };
    config.browser_reopened = [this](WindowHandle browser) { reopened = browser; };
    engine::set_current_config(std::move(config));
    engine::reset_day_counts();
    engine::reset_give_up_pacing();
    game.sim().advance(1000);  // bound to the game as it was; the break begins now
  }

  void run() {
    const engine::GameScreen screen;
    seen = engine::confirmed_break(screen);
    if (seen) back = engine::recover(no_routines(), *seen);
  }

  // Every step paced: no two moves within the shortest pause.
  void expect_paced() {
    sim::Ms last = -100000;
    for (const Message& m : game.sim().messages()) {
      if (m.message != engine::kWmLButtonDown && m.message != engine::kWmKeyDown) continue;
      EXPECT_GE(m.t - last, engine::kPauseAfterStepMs[std::size_t(RecoveryStep::kEnterGame)]);
      last = m.t;
    }
  }
};

TEST(Recovery, EveryBreakOfTheWorldIsRecoveredByItsStep) {
  using O = engine::Outcome;
  struct Case {
    const char* line;
    SessionBreak seen;
    O told;
    const char* game_event;  // what the game's log says ended it
  } cases[] = {
      {"disconnect at=1s lasts=5s", SessionBreak::kReconnectDialog, O::kReconnected, "reconnected"},
      // Longer than 重新连接's tries: a reload while the network is down
      // gives the error page, the next one the game.
      {"disconnect at=1s lasts=50s", SessionBreak::kReconnectDialog, O::kPageReloaded, "page_reloaded"},
      {"page_error at=1s", SessionBreak::kNoGame, O::kPageReloaded, "page_reloaded"},
      {"logout at=1s", SessionBreak::kEntryScreen, O::kEnteredAgain, "entered"},
      {"browser_closes at=1s", SessionBreak::kWindowGone, O::kBrowserReopened, "browser_reopened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    BrokenSession r(c.line);
    r.run();
    ASSERT_EQ(r.seen, c.seen);
    const auto counts = engine::day_counts();
    EXPECT_TRUE(r.back);
    EXPECT_FALSE(r.ended);
    EXPECT_EQ(counts.of(c.told), 1u);
    EXPECT_EQ(counts.recoveries(), 1u);
    EXPECT_EQ(count(r.game.sim(), c.game_event), 1);
    // A browser launched again and bound is the program's browser from then on.
    EXPECT_EQ(r.reopened, c.told == O::kBrowserReopened ? SimPlatform::kBrowser : 0);
    const engine::GameScreen screen;
    EXPECT_EQ(engine::look_for_break(screen), std::nullopt);
    // The game is back as it was: the quest offered before the break is there.
    EXPECT_TRUE(screen.find(engine::refs::kQuestButton).has_value());
    r.expect_paced();
  }
}

// The network never comes back: every step is tried (the browser launched
// again too, to no avail), and the recovery gives up and ends the tasks.
TEST(Recovery, ALadderSpentGivesUpAndEndsTheTasks) {
  BrokenSession r("disconnect at=1s lasts=24h");
  r.run();
  ASSERT_EQ(r.seen, SessionBreak::kReconnectDialog);
  const auto counts = engine::day_counts();
  EXPECT_FALSE(r.back);
  EXPECT_TRUE(r.ended);
  EXPECT_EQ(counts.recoveries(), 0u);
  EXPECT_EQ(counts.give_ups, 1u);
  EXPECT_EQ(r.reopened, SimPlatform::kBrowser);
  EXPECT_EQ(count(r.game.sim(), "reconnect_failed"), engine::kTriesPerStep[std::size_t(RecoveryStep::kReconnect)]);
  r.expect_paced();
}

// The task loop meets the entry screen: the routine it let play waits while
// the recovery runs, goes on after it, and the loop gives turns as before.
TEST(Recovery, TheTaskLoopHoldsTheRoutinesWhileItRecovers) {
  SimGame game("main at=0 steps=wancheng\nlogout at=40s\n", 5, VXMR_SOURCE_DIR);
  {
    auto l = game.sim().lock();  // the quest accepted: its marker shows in the tracker
    for (const sim::ElementBox& e : l.world.visible_elements())
      if (e.name == "renwu") l.world.click(e.rect.x, e.rect.y);
  }
  game.set_choice(engine::Routine::kMainQuest, true);
  engine::reset_day_counts();
  auto idle = [] { engine::current_gate()->sleep_until(std::chrono::steady_clock::now() + std::chrono::hours(1)); };
  engine::TaskThreads threads({[] {}, idle, idle, idle});
  std::vector<std::pair<sim::Ms, bool>> main_paused;  // at each pause of the loop
  game.clock().on_pause = [&](sim::Ms ms) { main_paused.push_back({ms, threads.paused(engine::Routine::kMainQuest)}); };
  EXPECT_TRUE(game.run_for(2 * engine::kTaskLoopPauseMs + 10000, [&] { engine::task_loop(threads); }));

  using P = std::pair<sim::Ms, bool>;
  EXPECT_EQ(main_paused, (std::vector<P>{
                             {engine::kTaskLoopPauseMs, false},  // playing
                             {engine::kTaskLoopPauseMs, false},
                             {engine::kConfirmBreakMs, false},   // the entry screen seen: a second look
                             {5000, true},                       // 进入游戏 pressed, the routine held
                             // (then the budget: back, the routine goes on)
                         }));
  EXPECT_FALSE(threads.paused(engine::Routine::kMainQuest));
  EXPECT_EQ(engine::day_counts().of(engine::Outcome::kEnteredAgain), 1u);
  EXPECT_EQ(count(game.sim(), "entered"), 1);
  EXPECT_TRUE(threads.stop_all());
}

// Until the task loop sees a lost connection, the routines meet its dialog,
// which refuses every click but 重新连接's: none is made (the routine would
// take a refused click for done), and 重新连接 itself is clicked.
TEST(Recovery, NothingButReconnectIsClickedWhileTheConnectionIsLost) {
  SimGame game("daily at=0 steps=shiyong\ndisconnect at=100ms lasts=1h\n", 5, VXMR_SOURCE_DIR);
  const engine::GameScreen screen;
  const auto button = screen.find(engine::refs::kQuestButton);
  ASSERT_TRUE(button);
  engine::pause_ms(500);
  EXPECT_FALSE(screen.click(button));
  EXPECT_EQ(count(game.sim(), "click"), 0);

  EXPECT_TRUE(screen.click(screen.find(engine::refs::kReconnectButton)));
  EXPECT_EQ(count(game.sim(), "click"), 1);
  EXPECT_EQ(count(game.sim(), "reconnect_failed"), 1);
}

TEST(Recovery, NothingIsBrokenWhileTheGameIsPlayed) {
  SimGame game("daily at=0 steps=shiyong\npotions at=0\ndeath at=0\nskills at=0 upgrades=2\ntreasure at=0\n", 5,
               VXMR_SOURCE_DIR);
  const engine::GameScreen screen;
  EXPECT_EQ(engine::look_for_break(screen), std::nullopt);
}

// The game's death screen covers all of it in one dark colour under the
// revive dialog, as plain as an error page; with the dialog on it, it is the
// game, at 100 % and at a zoom taken from the window's size alike.
TEST(Recovery, TheDeathScreenOverTheWholeGameIsNoBreak) {
  for (const char* zoom : {"", "zoom 125\n"}) {
    SCOPED_TRACE(*zoom ? zoom : "100 %");
    SimGame game(std::string(zoom) + "death at=0 hud=hidden\n", 5, VXMR_SOURCE_DIR);
    game.sim().advance(1000);
    const engine::GameScreen screen;
    EXPECT_EQ(engine::look_for_break(screen), std::nullopt);
    const auto frame = engine::game_view().last_frame();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(engine::shows_plain_page(*frame)) << "no longer the plain screen this case is about";
  }
}

// Only a page that is plainly no game is reloaded: the game's own screens,
// however many panels and dialogs cover its bottom bar, are not.
TEST(Recovery, OnlyAPlainPageIsTakenForAPageWithoutTheGame) {
  struct Case {
    const char* scenario;
    bool plain;
  } cases[] = {
      {"page_error at=0\n", true},
      {"daily at=0 steps=shiyong\n", false},
      {"daily at=0 steps=shiyong\npotions at=0\ndeath at=0\nskills at=0 upgrades=2\ntreasure at=0\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    SimGame game(c.scenario, 5, VXMR_SOURCE_DIR);
    game.sim().advance(1000);
    auto l = game.sim().lock();
    EXPECT_EQ(engine::shows_plain_page(l.world.frame()), c.plain);
  }
}

}  // namespace
}  // namespace vxmr::testing
