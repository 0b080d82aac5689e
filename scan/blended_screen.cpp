#include <algorithm>

#include "scan/binary_pattern.h"
#include "scan/blended_ink.h"

namespace vxmr::scan {
// The browser rounds each blend to 8 bits, and the capture may round again.
constexpr double kBlendSlack = 3;

ChannelRange::ChannelRange(const ColourTarget& colour) {
  for (int c = 0; c < 3; ++c) {
    const int centre = int((colour.colour >> (8 * c)) & 0xff), tol = int((colour.tolerance >> (8 * c)) & 0xff);
    lo[c] = std::max(centre - tol, 0), hi[c] = std::min(centre + tol, 255);
  }
}

// Each channel bounds w from one side or both, and some w must meet them all.
bool blend_with(Argb p, Argb n, const ChannelRange& r, double most) {
  double from = 0, to = most;
  for (int c = 0; c < 3; ++c) {
    const double pv = double((p >> (8 * c)) & 0xff), nv = double((n >> (8 * c)) & 0xff);
    // Highest reachable: hi + w (n - hi) >= p - slack.
    double k = nv - r.hi[c], need = pv - kBlendSlack - r.hi[c];
    if (k > 0) from = std::max(from, need / k);
    else if (k < 0) to = std::min(to, need / k);
    else if (need > 0) return false;
    // Lowest reachable: lo + w (n - lo) <= p + slack.
    k = nv - r.lo[c], need = pv + kBlendSlack - r.lo[c];
    if (k > 0) to = std::min(to, need / k);
    else if (k < 0) from = std::max(from, need / k);
    else if (need < 0) return false;
    if (from > to) return false;
  }
  return true;
}

bool blended_with_a_neighbour(const ImageView& image, int x, int y, const ChannelRange& r, double most, int reach) {
  const Argb p = image.at(x, y);
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx) {
      const int nx = x + dx, ny = y + dy;
      if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= image.width || ny >= image.height) continue;
      if (blend_with(p, image.at(nx, ny), r, most)) return true;
    }
  return false;
}

BinaryScreen make_blended_screen(const ImageView& frame, const Area& area, const ColourTarget& colour, double most,
                                 int reach) {
  // Every pixel the blend can reach at all, then each kept only where one of
  // its neighbours is what it blends with.
  BinaryScreen s = make_binary_screen(frame, area, widen_by(colour, most));
  const ChannelRange r(colour);
  ByteMap& ink = s.scratch.maps()[0];
  ByteMap& not_ink = s.scratch.maps()[1];
  std::size_t dropped = 0;
  for (int y = 0; y < area.height; ++y) {
    std::uint8_t* in = ink.row(y + kScreenBorder) + kScreenBorder;
    std::uint8_t* out = not_ink.row(y + kScreenBorder) + kScreenBorder;
    const int fy = area.y + y;
    for (int x = 0; x < area.width; ++x) {
      if (!in[x]) continue;
      const int fx = area.x + x;
      if (matches(colour, frame.at(fx, fy)) || blended_with_a_neighbour(frame, fx, fy, r, most, reach)) continue;
      in[x] = 0, out[x] = 1;
      ++dropped;
    }
  }
  if (area.width > 0 && area.height > 0)
    s.ink_share -= double(dropped) / (double(area.width) * double(area.height));
  return s;
}

void add_blended_ink(BinaryScreen& s, const ImageView& frame, const ColourTarget& colour, double most) {
  const ColourTarget reach = widen_by(colour, most);
  const ChannelRange r(colour);
  ByteMap& ink = s.scratch.maps()[0];
  ByteMap& not_ink = s.scratch.maps()[1];
  std::size_t added = 0;
  for (int y = 0; y < s.area.height; ++y) {
    std::uint8_t* in = ink.row(y + kScreenBorder) + kScreenBorder;
    std::uint8_t* out = not_ink.row(y + kScreenBorder) + kScreenBorder;
    const int fy = s.area.y + y;
    for (int x = 0; x < s.area.width; ++x) {
      if (in[x]) continue;
      const int fx = s.area.x + x;
      if (!matches(reach, frame.at(fx, fy)) || !blended_with_a_neighbour(frame, fx, fy, r, most)) continue;
      in[x] = 1, out[x] = 0;
      ++added;
    }
  }
  if (s.area.width > 0 && s.area.height > 0)
    s.ink_share += double(added) / (double(s.area.width) * double(s.area.height));
}

}  // namespace vxmr::scan
