// Where in the game window a search looks, said in the window's own terms:
// the whole window, its right quarter, or a band that
// reaches the window's right (and bottom) edge. It becomes pixels only
// against the frame the search runs on: the frame is what the search sees,
// so its size is the window's size that counts.
#pragma once

#include "scan/search_types.h"

namespace vxmr::engine {

// Left edge of the right quarter: width / 4 * 3 in double precision,
// truncated toward zero (1001 gives 750).
int right_quarter_left(int width);

class SearchArea {
 public:
  static const SearchArea kWholeGame;
  // The window's right quarter, its whole height: where the quest tracker
  // (its markers, the ores it names) and the shop's buy button lie.
  static const SearchArea kRightQuarter;

  // From (x1, y1) to the window's right edge, down to y2 (exclusive): the
  // band beside something found.
  static constexpr SearchArea right_of(int x1, int y1, int y2) { return {{x1, y1, 0, y2}, false, true, false}; }
  // The window's whole width from y1 down.
  static constexpr SearchArea below(int y1) { return {{0, y1, 0, 0}, false, true, true}; }
  // Exactly these pixels, whatever the window's size.
  static constexpr SearchArea exactly(const scan::Region& r) { return {r, false, false, false}; }

  // The region of a frame of width x height.
  scan::Region in_frame(int width, int height) const;

 private:
  constexpr SearchArea(scan::Region given, bool from_right_quarter, bool to_right_edge, bool to_bottom_edge)
      : given_(given), from_right_quarter_(from_right_quarter), to_right_edge_(to_right_edge), to_bottom_edge_(to_bottom_edge) {}

  scan::Region given_;  // the edges that the frame does not decide
  bool from_right_quarter_;
  bool to_right_edge_;
  bool to_bottom_edge_;
};

inline constexpr SearchArea SearchArea::kWholeGame{{0, 0, 0, 0}, false, true, true};
inline constexpr SearchArea SearchArea::kRightQuarter{{0, 0, 0, 0}, true, true, true};

}  // namespace vxmr::engine
