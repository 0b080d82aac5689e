// What happens in the practice game and when, read from a small text file
// (SCENARIOS.md beside this file has the same with examples).
//
// One statement per line; '#' starts a comment; blank lines are ignored.
// Times are milliseconds of the world clock, written as 1500, 1500ms, 2s, 1m
// or 2h. Settings (each at most once):
//   look plain|xp              which look is drawn (default plain)
//   size W H                   game area in pixels, 960..1920 x 620..1200 (default 1000 650)
//   seed N                     seed for random placement, noise and ore order (default 1)
//   placement fixed|random     random moves every window and button within its area
//   noise P                    P percent (0..100) of the scene's pixels get random colours
//   world moving|still|flat    the ground scrolls slowly to and fro (default in the plain
//                              look, whose quest tracker lets it show through), stands
//                              still (default in xp), or is one flat colour
//   travel T                   walk after a quest-entry click before its button shows (1500ms)
//   dig T                      one dig on an ore (3000ms); five digs gather it
//   respawn T                  a gathered ore's place fills again after T (4000ms)
//   hover T                    pointer rest on the treasure icon before its join panel (1000ms)
//   zoom P [smooth|sharp]      the browser shows the game at P percent, 50..200 (100), times
//                              the display's scaling; smooth blends pixels (default), sharp
//                              takes the nearest (sim/zoom.h)
// Happenings (any number, key=value after the keyword):
//   daily at=T steps=B,B,...   a daily quest offered at T; one pop-up button per step
//                              (shiyong, zhuangbei, xianzailingqu, querengenggai)
//   main at=T steps=B,B,...    a main quest; steps may also be wancheng, shiyong2, kaiqi,
//                              jixu, huodezuoji, shenjiangboss
//   treasure at=T [ores=N] [claim=on|off]
//                              the treasure hunt opens at T; N ores finish it (3); claim
//                              shows a "claim now" pop-up after each ore (on)
//   potions at=T [windows=N]   potions run low at T; the shop stacks N windows, 1..3 (3)
//   death at=T                 the character dies at T
//   skills at=T upgrades=N     N skill upgrades become available at T
//   hang at=T lasts=D          the window stops answering messages for D
//   close at=T                 the window is destroyed (the game closes); once only
// What happens around the game (sim/session.h):
//   disconnect at=T lasts=D    the connection drops: the reconnect dialog shows; while the
//                              network is down (D) reconnecting fails
//   page_error at=T            the page shows the browser's error page until it is reloaded
//   logout at=T                the game goes back to its entry screen
//   browser_closes at=T        the browser's window goes away; launching it again with the
//                              address opens the game anew
// Every happening but close may recur: `every=P [until=U]` after its keyword
// makes it happen at at, at+P, at+2P, ... while before U (for the whole run
// without U). A repeat never stacks on an unfinished instance: the world
// skips it and logs that (each part's header says what unfinished means for
// it; SCENARIOS.md has them side by side).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/event_log.h"
#include "sim/look.h"
#include "sim/zoom.h"

namespace vxmr::sim {

enum class QuestKind { Daily, Main };

enum class Ground { Moving, Still, Flat };
std::string_view quest_kind_name(QuestKind kind);

// When a happening happens: at `at` and, with a period, again every `every`
// while before `until` (for the whole run without it). Every plan below is
// one of these, so sim/agenda.h turns any list of plans into its instances.
struct Timing {
  Ms at = 0;
  Ms every = 0;             // 0: once
  std::optional<Ms> until;  // only with a period; after `at`
  int line = 0;             // the scenario line that planned it, for the log
};

struct QuestPlan : Timing {
  QuestKind kind = QuestKind::Daily;
  std::vector<std::string> steps;  // element name of each step's button
};

struct TreasurePlan : Timing {
  int ores = 3;
  bool claim = true;
};

struct PotionPlan : Timing {
  int windows = 3;
};

// hides_hud: the death screen darkens the whole game under the revive
// dialog, the bottom bar and the quest button with it, as some games do.
struct DeathPlan : Timing {
  bool hides_hud = false;
};

struct SkillPlan : Timing {
  int upgrades = 0;
};

// The game's window stops answering at `at` for `lasts` (world time; the
// world stands still meanwhile, as a hung game's does).
struct HangPlan : Timing {
  Ms lasts = 0;
};

// The connection to the game's server drops at `at`; the network stays down
// for `lasts`.
struct DisconnectPlan : Timing {
  Ms lasts = 0;
};

// What else happens to the player's session, each at its time: the page
// fails and shows the browser's error page, the game goes back to its entry
// screen, the browser closes.
enum class Break { kPageError, kLogout, kBrowserCloses };
struct BreakPlan : Timing {
  Break kind = Break::kLogout;
};

struct Scenario {
  Look look = Look::Plain;
  int width = 1000;
  int height = 650;
  std::uint64_t seed = 1;
  bool random_placement = false;
  int noise_percent = 0;
  std::optional<Ground> ground;  // unset: the look's default
  Ms travel_ms = 1500;
  Ms dig_ms = 3000;
  Ms respawn_ms = 4000;
  Ms hover_ms = 1000;
  Zoom zoom;  // how the browser shows the game; the world itself knows nothing of it

  std::vector<QuestPlan> quests;
  std::vector<TreasurePlan> treasures;
  std::vector<PotionPlan> potions;
  std::vector<DeathPlan> deaths;
  std::vector<SkillPlan> skills;
  std::vector<HangPlan> hangs;
  std::optional<Ms> close_at;  // the game's window is destroyed then (never recurs)
  std::vector<DisconnectPlan> disconnects;
  std::vector<BreakPlan> breaks;
};

// The ground the scenario asks for, or its look's default.
Ground ground_of(const Scenario& scenario);

// On failure returns nothing and sets *error (if given) to
// "line N: what is wrong".
std::optional<Scenario> parse_scenario(std::string_view text, std::string* error = nullptr);

}  // namespace vxmr::sim
