// The routines the assistant plays, one row each: what the player calls it,
// what runs on its thread, what on the game screen calls for it, and which
// key of the settings file holds its tick. Everything that treats the
// routines as a set follows from this table:
// - a start creates a thread for each ticked row, in the table's order;
// - the task loop looks for the cues in the order of their rank and lets the
//   first routine whose cue shows and whose box is ticked play (rank 1 first);
// - a routine that has returned is run anew: a quest routine (its cycles ran
//   out, which a day of quick cycles reaches) when its cue shows again, a
//   treasure visit (one per opening) once its cue has gone, or when its cue
//   shows and it returned without playing (a visit at the start, before the
//   event opened);
// - a routine let play pauses every other row that has a thread;
// - a stop ends the rows' threads in the table's order, then the task loop;
// - the app's task boxes keep their ticks under the rows' keys.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "engine/routines/references.h"
#include "engine/routines/routines.h"
#include "engine/screen/game_screen.h"

namespace vxmr::engine {

enum class Routine { kTreasureHunt, kDailyQuest, kMainQuest };

struct RosterRow {
  Routine id;
  std::string_view name;  // as the player knows it: its thread's role in the run log, the tray tip
  void (*body)();         // runs once on the routine's thread
  Reference cue;          // what on screen calls for it
  int rank;               // the task loop's order: 1 is looked for first and wins over the rest
  std::string_view tick;  // the settings key of its task box
  bool once_per_showing;  // returned, it runs again only after its cue has gone (else as soon as its cue shows)
  // Whether it last returned without playing its showing (nothing: it never
  // does): it is then run again when its cue shows.
  bool (*unplayed)() = nullptr;
};

inline constexpr std::array<RosterRow, 3> kRoster = {{
    {Routine::kMainQuest, "主线任务", main_quest, refs::kMainMarker, 3, "一键升级", false},
    {Routine::kDailyQuest, "日常任务", daily_quest, refs::kDailyMarker, 2, "日常任务", false},
    {Routine::kTreasureHunt, "广寒宫寻宝", treasure_hunt, refs::kTreasureCue, 1, "广寒宫寻宝", true,
     treasure_visit_unplayed},
}};
inline constexpr std::size_t kRoutineCount = kRoster.size();

// The row of routine r: its position in the table.
constexpr std::size_t roster_index(Routine r) {
  for (std::size_t i = 0; i < kRoster.size(); ++i)
    if (kRoster[i].id == r) return i;
  return kRoster.size();  // every routine has a row: never reached
}
constexpr const RosterRow& roster_row(Routine r) { return kRoster[roster_index(r)]; }

// The rows in the task loop's order (rank 1 first).
std::array<const RosterRow*, kRoutineCount> rows_by_rank();

// The task loop's role in the run log.
inline constexpr std::string_view kTaskLoopName = "任务循环";

// Routines, one flag each: what is on screen, what is ticked, what is over.
class RoutineSet {
 public:
  RoutineSet() = default;
  RoutineSet(std::initializer_list<Routine> routines) {
    for (Routine r : routines) add(r);
  }
  void add(Routine r) { bits_.set(roster_index(r)); }
  void set(Routine r, bool in) { bits_.set(roster_index(r), in); }
  bool has(Routine r) const { return bits_.test(roster_index(r)); }
  bool empty() const { return bits_.none(); }
  bool operator==(const RoutineSet&) const = default;

 private:
  std::bitset<kRoutineCount> bits_;
};

}  // namespace vxmr::engine
