/*
 * Formats a FindResult as "index|x|y", moves a Region's edges by an offset without integer wrap,
 * and copies a clipped area of a frame into a new Image one row at a time.
 */
#include "scan/search_types.h"

#include <climits>
#include <cstring>

namespace vxmr::scan {

std::string format_find_result(const FindResult& r) {
  if (!r.found()) return "-1|-1|-1";
  return std::to_string(r.index) + "|" + std::to_string(r.x) + "|" + std::to_string(r.y);
}

Region shift_region(const Region& r, int dx, int dy) {
  auto minus = [](int v, int d) {
    const long long m = static_cast<long long>(v) - d;
    // The difference is taken in long long and clamped, so an edge of INT_MIN + 5 shifted by dx =
    // 10 stays INT_MIN instead of wrapping.
    return m < INT_MIN ? INT_MIN : m > INT_MAX ? INT_MAX : static_cast<int>(m);
  };
  return {minus(r.x1, dx), minus(r.y1, dy), minus(r.x2, dx), minus(r.y2, dy)};
}

Image copy_area(const ImageView& frame, const Area& area) {
  Image out(area.width, area.height);
  for (int y = 0; y < out.height(); ++y) {
    std::memcpy(out.row(y), frame.row(area.y + y) + area.x, std::size_t(area.width) * sizeof(Argb));
  }
  return out;
}

}  // namespace vxmr::scan
