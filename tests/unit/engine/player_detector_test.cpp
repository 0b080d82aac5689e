// Telling the player's hand from the assistant's own, on a hand clock: each
// case is a short story of input, the assistant's own pointer moves and time
// passing, with what the detector must say at every step.
#include "engine/screen/player_detector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vxmr::engine {
namespace {

using Change = PlayerDetector::Change;
using Kind = InputEvent::Kind;

// One beat of a story: real or injected input, a pointer placing by the assistant itself, or the
// clock reaching a time. The want field is what the detector must report at that beat, and it
// stays kNone unless given.
struct Step {
  enum What { kInput, kOwnMove, kTime } what;
  InputEvent e;  // kInput: the event; kOwnMove: its point; kTime: its time
  Change want = Change::kNone;
};

// These fill the at_game field. For pointer input it says the point is over the game; for a key it
// says the browser is in front.
constexpr bool kGame = true, kElsewhere = false;

// The second field of the event is the injected flag, which is false here, so the input counts as
// real.
Step input(Kind kind, bool at_game, int x, int y, std::int64_t at, Change want = Change::kNone) {
  return {Step::kInput, {kind, false, at_game, x, y, at}, want};
}
// Injected input is marked as over the game, so only the injected flag keeps it from taking over.
// That is why no change is expected.
Step injected(Kind kind, int x, int y, std::int64_t at) { return {Step::kInput, {kind, true, kGame, x, y, at}}; }
// A key has no point, and its third field carries whether the browser was in front.
Step key(bool browser_in_front, std::int64_t at, Change want = Change::kNone) {
  return {Step::kInput, {Kind::kKey, false, browser_in_front, 0, 0, at}, want};
}
// The event only carries the point and time of the assistant's own placing. That time defaults to
// 0.
Step own_move(int x, int y, std::int64_t at = 0) { return {Step::kOwnMove, {Kind::kMove, false, false, x, y, at}}; }
// The kTime branch reads nothing but the time.
Step time(std::int64_t at, Change want = Change::kNone) { return {Step::kTime, {Kind::kMove, false, false, 0, 0, at}, want}; }

const char* name(Change c) { return c == Change::kTookOver ? "took over" : c == Change::kWentOn ? "went on" : "nothing"; }

struct Case {
  const char* story;
  std::int64_t idle_ms;
  std::vector<Step> steps;
};

// Each case gets a fresh detector with its own idle time. Its steps share that detector in order,
// so each expectation depends on the steps before it. For example, with an idle time of 2000 the
// player takes over at 0 and the assistant goes on at 2000. A return at 2500 then holds the game
// until 2500 + 2000 = 4500, not 4499.
TEST(PlayerDetector, TellsThePlayersHandFromTheAssistantsAndWaitsForIdle) {
  constexpr auto T = Change::kTookOver, W = Change::kWentOn;
  const Case cases[] = {
      {"a move over the game takes it", 10000, {input(Kind::kMove, kGame, 10, 10, 0, T)}},
      {"a click over the game takes it", 10000, {input(Kind::kButton, kGame, 10, 10, 0, T)}},
      {"the wheel over the game takes it", 10000, {input(Kind::kWheel, kGame, 10, 10, 0, T)}},
      {"a key while the browser is in front takes it", 10000, {key(true, 0, T)}},
      {"input elsewhere leaves the game to the assistant", 10000,
       {input(Kind::kMove, kElsewhere, 10, 10, 0), input(Kind::kButton, kElsewhere, 10, 10, 1), key(false, 2)}},
      {"input a program injected is not the player's", 10000,
       {injected(Kind::kMove, 10, 10, 0), injected(Kind::kButton, 10, 10, 1),
        {Step::kInput, {Kind::kKey, true, kGame, 0, 0, 2}}}},
      {"the report of the assistant's own pointer move is not the player's", 10000,
       {own_move(300, 300), input(Kind::kMove, kGame, 300, 300, 0), input(Kind::kMove, kGame, 301, 300, 5, T)}},
      {"reports of two placings that come after both, the first one last, are the assistant's", 10000,
       {own_move(500, 500, 0), own_move(1230, 924, 1), input(Kind::kMove, kElsewhere, 1230, 924, 5),
        input(Kind::kMove, kGame, 500, 500, 6)}},
      {"a move to a placing's point long after it is the player's", 10000,
       {own_move(500, 500, 0), own_move(1230, 924, 1), input(Kind::kMove, kGame, 500, 500, 5000, T)}},
      {"a move that leaves the pointer where it is moves nothing", 10000,
       {input(Kind::kMove, kElsewhere, 5, 5, 0), input(Kind::kMove, kGame, 5, 5, 1)}},
      {"a click where the assistant rested the pointer is the player's", 10000,
       {own_move(300, 300), input(Kind::kButton, kGame, 300, 300, 0, T)}},
      {"the assistant goes on once the player has been idle for the idle time", 10000,
       {input(Kind::kButton, kGame, 10, 10, 0, T), time(9999), time(10000, W)}},
      {"every input of the player starts the idle time anew", 10000,
       {input(Kind::kMove, kGame, 10, 10, 0, T), input(Kind::kMove, kGame, 20, 10, 6000), time(10000),
        key(true, 15000), time(24999), time(25000, W)}},
      {"input elsewhere meanwhile does not hold the assistant back", 10000,
       {input(Kind::kMove, kGame, 10, 10, 0, T), input(Kind::kMove, kElsewhere, 900, 10, 5000), time(10000, W)}},
      {"the assistant's own moves during the player's time do not prolong it", 10000,
       {input(Kind::kMove, kGame, 10, 10, 0, T), own_move(300, 300, 8990), input(Kind::kMove, kGame, 300, 300, 9000),
        time(10000, W)}},
      {"the player comes back after the assistant went on", 2000,
       {input(Kind::kMove, kGame, 10, 10, 0, T), time(2000, W), input(Kind::kMove, kGame, 30, 10, 2500, T),
        time(4499), time(4500, W)}},
      {"an idle time of 0 watches nothing", 0,
       {input(Kind::kButton, kGame, 10, 10, 0), key(true, 1), time(100000)}},
  };
  for (const Case& c : cases) {
    PlayerDetector d(c.idle_ms);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      Change got = Change::kNone;
      switch (s.what) {
        case Step::kInput:
          // The clock is first moved to the input's time, so an idle time that ran out before this
          // input shows as went-on. Only when that gives no change is the input itself asked.
          got = d.on_time(s.e.at_ms);
          if (got == Change::kNone) got = d.on_input(s.e);
          break;
        // An own placing never reports a change, so these steps always expect kNone.
        case Step::kOwnMove: d.own_cursor_move(s.e.x, s.e.y, s.e.at_ms); break;
        case Step::kTime: got = d.on_time(s.e.at_ms); break;
      }
      EXPECT_EQ(got, s.want) << c.story << ", step " << i + 1 << ": expected " << name(s.want) << ", got "
                             << name(got);
    }
  }
}

// took_over_at keeps the first input's time while every later input pushes goes_on_at forward. The
// first click gives 1000 + 10000 = 11000, and the key at 4000 gives 14000. goes_on_at reads as
// false while the player does not have the game.
TEST(PlayerDetector, TellsWhenItGoesOnWhileThePlayerHasTheGame) {
  PlayerDetector d(10000);
  EXPECT_FALSE(d.goes_on_at());
  d.on_input({Kind::kButton, false, kGame, 10, 10, 1000});
  EXPECT_TRUE(d.player_has_game());
  EXPECT_EQ(d.took_over_at(), 1000);
  EXPECT_EQ(d.goes_on_at(), 11000);
  d.on_input({Kind::kKey, false, kGame, 0, 0, 4000});
  EXPECT_EQ(d.goes_on_at(), 14000);
  EXPECT_EQ(d.took_over_at(), 1000);
  // Reaching exactly 14000 ends the player's time, and the 9999/10000 case above shows the same
  // inclusive bound.
  d.on_time(14000);
  EXPECT_FALSE(d.player_has_game());
  EXPECT_FALSE(d.goes_on_at());
}

// The real pointer is taken from the player only once the hand has rested
// for the idle time anywhere on the screen, not only over the game.
TEST(PlayerDetector, TheHandRestsWhenNoRealInputCameAnywhereForTheIdleTime) {
  // hand_idle asks whether any real input came anywhere within the idle time before asked_at. A
  // key typed elsewhere at 5000 with an idle time of 10000 keeps the hand busy at 14999 and idle
  // at 15000.
  struct {
    const char* story;
    std::int64_t idle_ms;
    std::vector<Step> steps;
    std::int64_t asked_at;
    bool want_idle;
  } cases[] = {
      {"no input since the start", 10000, {}, 0, true},
      {"typing in another program", 10000, {key(false, 5000)}, 14999, false},
      {"typing in another program, long enough ago", 10000, {key(false, 5000)}, 15000, true},
      {"moving the mouse elsewhere", 10000, {input(Kind::kMove, kElsewhere, 1, 1, 5000)}, 6000, false},
      {"only the assistant's own moves", 10000, {own_move(300, 300), input(Kind::kMove, kGame, 300, 300, 5000)}, 6000,
       true},
      {"only injected input", 10000, {injected(Kind::kButton, 1, 1, 5000)}, 6000, true},
      {"the watch is off", 0, {key(true, 5000)}, 5001, true},
  };
  // Steps are fed to on_input without on_time, and kTime steps are skipped, so only hand_idle is
  // under test here.
  for (const auto& c : cases) {
    PlayerDetector d(c.idle_ms);
    for (const Step& s : c.steps) {
      if (s.what == Step::kOwnMove) d.own_cursor_move(s.e.x, s.e.y, s.e.at_ms);
      if (s.what == Step::kInput) d.on_input(s.e);
    }
    EXPECT_EQ(d.hand_idle(c.asked_at), c.want_idle) << c.story;
  }
}

}  // namespace
}  // namespace vxmr::engine
