// Where the world puts its windows and buttons. Fixed placement is the
// default; random placement (seeded) moves each within an area that keeps
// what the assistant relies on: the quest tracker, the ore list and the shop's
// buy button stay in the right quarter (x >= width * 3 / 4), the banner's
// close button stays in the band beside the banner, and every close button
// that upkeep may meet lies above the banner's, so a search that takes the
// topmost match closes shop and skill windows before the banner.
#pragma once

#include <cstdint>

#include "sim/geometry.h"

namespace vxmr::sim {

struct Layout {
  int width = 0;
  int height = 0;

  Rect portrait;       // top-left status: level, health, mana, potions
  Rect bottom_bar;
  Point stronger;      // the become-stronger button (bianqiang)
  Point quest_offer;   // the quest button (renwu)
  Point activity_bar;  // first of the activity icons at the top
  Point treasure_icon;
  Rect tracker;        // quest tracker and treasure ore list, in the right quarter
  Point leave;         // "leave the treasure area" (tuichubaozang)
  Point daily_button;  // where a daily quest's pop-up shows
  Point main_button;   // where a main quest's button shows
  Point claim_popup;   // the treasure hunt's "claim now" pop-up
  Rect banner;
  Rect prompt;         // buy-potions prompt
  Rect shop;
  Rect bag;
  Rect receipt;
  Rect revive;
  Rect skills;
  Rect reconnect;      // the reconnect dialog
  Point enter;         // the entry screen's enter button (jinruyouxi)
};

Layout make_layout(int width, int height, bool random_placement, std::uint64_t seed);

}  // namespace vxmr::sim
