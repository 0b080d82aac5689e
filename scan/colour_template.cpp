#include "scan/colour_template.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "scan/colour_text.h"
#include "scan/match_scan.h"
#include "scan/search_types.h"
#include "scan/spread_order.h"

namespace vxmr::scan {
namespace {

constexpr Argb kTol = Argb(kPixelTolerance) * 0x010101u;
// A filter class gathers the reference colours within this radius of its
// centre colour; its test is the box that holds every colour its members
// accept, so the filter never rejects a match.
constexpr int kClassRadius = 12;
constexpr std::size_t kMaxClasses = 3;
constexpr std::size_t kCentreCandidates = 24;

bool corners_share(const ImageView& im, Argb* bg) {
  const Argb c = im.at(0, 0);
  const Argb others[] = {im.at(im.width - 1, 0), im.at(0, im.height - 1), im.at(im.width - 1, im.height - 1)};
  for (Argb o : others)
    if (!channels_within(o, c, kTol)) return false;
  *bg = rgb_of(c);
  return true;
}

// The face: the colour (within the tolerance) that covers the most pixels
// besides the corner colour, if it covers at least a third of the image.
bool find_face(const ImageView& im, Argb corner, Argb* face) {
  std::unordered_map<Argb, int> freq;
  int total = 0;
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x) {
      const Argb p = rgb_of(im.at(x, y));
      if (!channels_within(p, corner, kTol)) ++freq[p];
      ++total;
    }
  std::vector<std::pair<int, Argb>> by_count;
  for (auto [c, n] : freq) by_count.push_back({n, c});
  std::sort(by_count.begin(), by_count.end(), [](auto& a, auto& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });
  if (by_count.size() > kCentreCandidates) by_count.resize(kCentreCandidates);
  int best = 0;
  for (auto [n, c] : by_count) {
    int cover = 0;
    for (auto [p, k] : freq)
      if (channels_within(p, c, kTol)) cover += k;
    if (cover > best) best = cover, *face = c;
  }
  return best > 0 && 3 * best >= total;
}

// The commonest colours of the counted pixels (at most kCentreCandidates),
// the candidates for a class's centre.
std::vector<std::pair<int, Argb>> common_colours(const ColourTemplate& t) {
  std::unordered_map<Argb, int> freq;
  for (const auto& p : t.counted) ++freq[p.colour];
  std::vector<std::pair<int, Argb>> by_count;
  for (auto [c, n] : freq) by_count.push_back({n, c});
  std::sort(by_count.begin(), by_count.end(), [](auto& a, auto& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; });
  if (by_count.size() > kCentreCandidates) by_count.resize(kCentreCandidates);
  return by_count;
}

// Gives the counted pixels near `centre` not yet in a class (cls < 0) class
// `k`. The class's test is the smallest box that holds every colour its
// members accept: a frame pixel outside it mismatches each of them.
ColourClass gather_class(const ColourTemplate& t, Argb centre, std::uint8_t k, std::vector<int>& cls) {
  constexpr Argb kRadius = Argb(kClassRadius) * 0x010101u;
  int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
  for (std::size_t i = 0; i < t.counted.size(); ++i)
    if (cls[i] < 0 && channels_within(t.counted[i].colour, centre, kRadius)) {
      cls[i] = k;
      for (int c = 0; c < 3; ++c) {
        const int colour = int((t.counted[i].colour >> (8 * c)) & 0xff);
        const int tolerance = int((t.counted[i].tolerance >> (8 * c)) & 0xff);
        lo[c] = std::min(lo[c], std::max(colour - tolerance, 0));
        hi[c] = std::max(hi[c], std::min(colour + tolerance, 255));
      }
    }
  Argb box_centre = 0, tolerance = 0;
  for (int c = 0; c < 3; ++c) {
    box_centre |= Argb((lo[c] + hi[c]) / 2) << (8 * c);
    tolerance |= Argb((hi[c] - lo[c] + 1) / 2) << (8 * c);
  }
  return {box_centre, tolerance};
}

// The classes, greedily: each time the candidate centre that covers the
// most pixels still without a class. Returns each counted pixel's class
// (-1: none).
std::vector<int> make_classes(ColourTemplate& t) {
  constexpr Argb kRadius = Argb(kClassRadius) * 0x010101u;
  const std::vector<std::pair<int, Argb>> by_count = common_colours(t);
  std::vector<int> cls(t.counted.size(), -1);
  while (t.classes.size() < kMaxClasses) {
    int best_cover = 0;
    Argb best_centre = 0;
    for (auto [n, centre] : by_count) {
      int cover = 0;
      for (std::size_t i = 0; i < t.counted.size(); ++i)
        if (cls[i] < 0 && channels_within(t.counted[i].colour, centre, kRadius)) ++cover;
      if (cover > best_cover) best_cover = cover, best_centre = centre;
    }
    if (best_cover == 0) break;
    t.classes.push_back(gather_class(t, best_centre, std::uint8_t(t.classes.size()), cls));
  }
  return cls;
}

// Runs of four same-class pixels along rows become one step each; the runs
// first, then the single pixels, each group in spread order.
void make_filter_units(ColourTemplate& t, const std::vector<int>& cls) {
  std::vector<int> grid(std::size_t(t.width) * std::size_t(t.height), -1);
  for (std::size_t i = 0; i < t.counted.size(); ++i)
    grid[std::size_t(t.counted[i].y) * std::size_t(t.width) + std::size_t(t.counted[i].x)] = cls[i];
  std::vector<FilterUnit> runs, singles;
  for (int y = 0; y < t.height; ++y)
    for (int x = 0; x < t.width;) {
      const int k = grid[std::size_t(y) * std::size_t(t.width) + std::size_t(x)];
      if (k < 0) {
        ++x;
        continue;
      }
      int n = 1;
      while (n < kRun && x + n < t.width && grid[std::size_t(y) * std::size_t(t.width) + std::size_t(x + n)] == k) ++n;
      if (n == kRun) {
        runs.push_back({std::uint8_t(k), std::uint8_t(kRun), std::int16_t(x), std::int16_t(y)});
        x += kRun;
      } else {
        singles.push_back({std::uint8_t(k), 1, std::int16_t(x), std::int16_t(y)});
        ++x;
      }
    }
  for (const auto* group : {&runs, &singles})
    for (std::size_t i : spread_order(group->size())) {
      if (t.filter_units.size() >= kMaxFilterSteps) break;
      t.filter_units.push_back((*group)[i]);
      t.filter_weight += (*group)[i].run;
    }
}

void choose_classes(ColourTemplate& t) { make_filter_units(t, make_classes(t)); }

void widen_pixel(const ImageView& im, int x, int y, const Spread& spread, TemplatePixel* out) {
  int lo[3], hi[3];
  blend_band(im, x, y, spread, lo, hi);
  out->colour = 0;
  out->tolerance = 0;
  for (int c = 0; c < 3; ++c) {
    out->colour |= Argb((lo[c] + hi[c]) / 2) << (8 * c);
    out->tolerance |= Argb(std::min((hi[c] - lo[c] + 1) / 2 + kPixelTolerance, 255)) << (8 * c);
  }
}

// Parts about as wide as the counted pixels' box is tall, left to right.
void cut_into_parts(ColourTemplate& t) {
  int x0 = t.width, x1 = -1, y0 = t.height, y1 = -1;
  for (const auto& p : t.counted) {
    x0 = std::min(x0, int(p.x)), x1 = std::max(x1, int(p.x));
    y0 = std::min(y0, int(p.y)), y1 = std::max(y1, int(p.y));
  }
  const int width = x1 - x0 + 1, height = y1 - y0 + 1;
  if (width <= 0 || height <= 0) return;
  const int parts = std::clamp((width + height / 2) / height, 1, kMaxCaptionParts);
  if (parts < 2) return;
  t.part_counted.assign(std::size_t(parts), 0);
  for (const auto& p : t.counted) {
    const int k = (p.x - x0) * parts / width;
    t.part.push_back(std::uint8_t(k));
    ++t.part_counted[std::size_t(k)];
  }
}

}  // namespace

ColourTemplate prepare_colour_template(const ImageView& im, const Spread& spread) {
  ColourTemplate t;
  if (im.empty()) return t;
  t.width = im.width;
  t.height = im.height;
  std::vector<std::uint8_t> fg(std::size_t(im.width) * std::size_t(im.height), 1);
  auto idx = [&](int x, int y) { return std::size_t(y) * std::size_t(im.width) + std::size_t(x); };
  bool any_fg = false;
  if (corners_share(im, &t.background)) {
    t.has_face = find_face(im, t.background, &t.face);
    auto classify = [&] {
      any_fg = false;
      for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x) {
          const Argb p = im.at(x, y);
          fg[idx(x, y)] = !channels_within(p, t.background, kTol) && !(t.has_face && channels_within(p, t.face, kTol));
          any_fg |= fg[idx(x, y)] != 0;
        }
    };
    classify();
    if (!any_fg && t.has_face) {  // frame and face only, no caption: the face is the foreground
      t.has_face = false;
      classify();
    }
    t.background_excluded = any_fg;
    if (!any_fg) t.has_face = false;
  }
  std::vector<TemplatePixel> pixels;
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x) {
      bool count = true;
      if (t.background_excluded && !fg[idx(x, y)]) {
        count = false;  // background: counts only as the rim next to foreground
        for (int dy = -1; dy <= 1 && !count; ++dy)
          for (int dx = -1; dx <= 1 && !count; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < im.width && ny < im.height && fg[idx(nx, ny)]) count = true;
          }
      }
      if (!count) continue;
      TemplatePixel p{std::int16_t(x), std::int16_t(y), rgb_of(im.at(x, y))};
      if (!spread.none()) widen_pixel(im, x, y, spread, &p);
      pixels.push_back(p);
    }
  for (std::size_t i : spread_order(pixels.size())) t.counted.push_back(pixels[i]);
  choose_classes(t);
  if (!spread.none()) cut_into_parts(t);
  return t;
}

std::vector<std::uint8_t> counted_mask(const ColourTemplate& t) {
  std::vector<std::uint8_t> m(std::size_t(t.width) * std::size_t(t.height), 0);
  for (const auto& p : t.counted) m[std::size_t(p.y) * std::size_t(t.width) + std::size_t(p.x)] = 1;
  return m;
}

}  // namespace vxmr::scan
