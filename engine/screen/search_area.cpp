/*
 * Resolves a search area into pixels against the size of one frame.
 */
#include "engine/screen/search_area.h"

#include <cmath>

namespace vxmr::engine {

int right_quarter_left(int width) { return static_cast<int>(std::trunc(double(width) / 4.0 * 3.0)); }

scan::Region SearchArea::in_frame(int width, int height) const {
  // Each flagged edge follows the frame; the others keep the given region's values.
  return {from_right_quarter_ ? right_quarter_left(width) : given_.x1, given_.y1, to_right_edge_ ? width : given_.x2,
          to_bottom_edge_ ? height : given_.y2};
}

}  // namespace vxmr::engine
