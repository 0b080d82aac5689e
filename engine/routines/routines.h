// The game routines, one file each; every step is a search followed by a
// click at the found point plus the call site's offset, with sleeps where the
// game needs time.
#pragma once

namespace vxmr::engine {

inline constexpr int kQuestCycles = 10000;

void daily_quest();
void main_quest();
void treasure_hunt();

// Whether the last treasure visit returned without playing an opening: the
// event was not open when it looked. Set by the visit as it ends, cleared as
// the next one begins.
bool treasure_visit_unplayed();
void set_treasure_visit_unplayed(bool unplayed);

// The ore searched after ore number `cursor`: 1, 2, ..., 6, 1, ...
int next_ore(int cursor);

}  // namespace vxmr::engine
