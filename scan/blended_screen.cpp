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

// Whether `p` is (1 - w) * I + w * N for some I within `r`, some w in
// [0, most] and some N whose channels each lie between `n_lo`'s and
// `n_hi`'s: each channel bounds w from one side or both, and some w must
// meet them all. The highest a channel reaches grows with N, and so does the
// lowest, so each end is bounded by the matching end of N.
bool blend_within(Argb p, Argb n_lo, Argb n_hi, const ChannelRange& r, double most) {
  double from = 0, to = most;
  for (int c = 0; c < 3; ++c) {
    const int pv = int((p >> (8 * c)) & 0xff);
    // Highest reachable: hi + w (N - hi) >= p - slack.
    int k = int((n_hi >> (8 * c)) & 0xff) - r.hi[c];
    double need = pv - kBlendSlack - r.hi[c];
    if (k > 0) from = std::max(from, need / k);
    else if (k < 0) to = std::min(to, need / k);
    else if (need > 0) return false;
    // Lowest reachable: lo + w (N - lo) <= p + slack.
    k = int((n_lo >> (8 * c)) & 0xff) - r.lo[c], need = pv + kBlendSlack - r.lo[c];
    if (k > 0) to = std::min(to, need / k);
    else if (k < 0) from = std::max(from, need / k);
    else if (need < 0) return false;
    if (from > to) return false;
  }
  return true;
}

bool blend_with(Argb p, Argb n, const ChannelRange& r, double most) { return blend_within(p, n, n, r, most); }

namespace {

// The lowest and the highest of each channel among the pixels within
// `reach` of (x, y), itself left out.
void neighbour_bounds(const ImageView& image, int x, int y, int reach, Argb& lo, Argb& hi) {
  std::uint32_t l[3] = {255, 255, 255}, h[3] = {0, 0, 0};
  for (int ny = std::max(y - reach, 0); ny <= std::min(y + reach, image.height - 1); ++ny) {
    const Argb* row = image.row(ny);
    for (int nx = std::max(x - reach, 0); nx <= std::min(x + reach, image.width - 1); ++nx) {
      if (nx == x && ny == y) continue;
      const Argb v = row[nx];
      for (int c = 0; c < 3; ++c) {
        const std::uint32_t ch = (v >> (8 * c)) & 0xff;
        l[c] = std::min(l[c], ch), h[c] = std::max(h[c], ch);
      }
    }
  }
  lo = l[0] | l[1] << 8 | l[2] << 16;
  hi = h[0] | h[1] << 8 | h[2] << 16;
}

}  // namespace

bool blended_with_a_neighbour(const ImageView& image, int x, int y, const ChannelRange& r, double most, int reach) {
  const Argb p = image.at(x, y);
  // Most pixels a widened colour takes in are no blend with any neighbour
  // (a landscape's dark patch next to darker ones): the channels' bounds
  // over all the neighbours at once rule them out for each at a time.
  Argb lo = 0, hi = 0;
  neighbour_bounds(image, x, y, reach, lo, hi);
  if (!blend_within(p, lo, hi, r, most)) return false;
  // Ring by ring outwards: a stroke's blend is most often with a neighbour
  // right beside it.
  for (int d = 1; d <= reach; ++d)
    for (int dy = -d; dy <= d; ++dy) {
      const int ny = y + dy;
      if (ny < 0 || ny >= image.height) continue;
      const int step = dy == -d || dy == d ? 1 : 2 * d;  // inside the ring only its two sides
      for (int dx = -d; dx <= d; dx += step) {
        const int nx = x + dx;
        if (nx < 0 || nx >= image.width) continue;
        if (blend_with(p, image.at(nx, ny), r, most)) return true;
      }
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
