#include "scan/text_capture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace vxmr::scan {
namespace {

int channel_gap(Argb a, Argb b) {
  return std::max({std::abs(red_of(a) - red_of(b)), std::abs(green_of(a) - green_of(b)),
                   std::abs(blue_of(a) - blue_of(b))});
}

std::string percent(double share) { return std::to_string(int(std::lround(share * 100))) + "%"; }

// Where a pixel lies on the way from the background to the text's colour
// (0 background, 1 text), and how far off that way it is, in RGB units.
struct Blend {
  double coverage = 0;
  double off = 0;
};

Blend blend_of(Argb p, Argb bg, Argb text) {
  const double d[3] = {double(red_of(text) - red_of(bg)), double(green_of(text) - green_of(bg)),
                       double(blue_of(text) - blue_of(bg))};
  const double v[3] = {double(red_of(p) - red_of(bg)), double(green_of(p) - green_of(bg)),
                       double(blue_of(p) - blue_of(bg))};
  const double len2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  if (len2 <= 0) return {0, std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])};
  const double t = (v[0] * d[0] + v[1] * d[1] + v[2] * d[2]) / len2;
  double off2 = 0;
  for (int c = 0; c < 3; ++c) off2 += (v[c] - t * d[c]) * (v[c] - t * d[c]);
  return {t, std::sqrt(off2)};
}

// Whether a pixel that the text covers by `coverage` matches the colour text
// on any background whatever: each channel, blended with 0 and with 255.
bool ink_everywhere(double coverage, Argb text, const ColourTarget& colour) {
  for (int shift = 0; shift < 24; shift += 8) {
    const double t = double((text >> shift) & 0xff), c = double((colour.colour >> shift) & 0xff);
    const double tol = double((colour.tolerance >> shift) & 0xff);
    for (double behind : {0.0, 255.0})
      if (std::abs(coverage * t + (1 - coverage) * behind - c) > tol - 0.5) return false;  // rounding
  }
  return true;
}

// The text's own colour, which the fully covered pixels show: the pixel of
// the colour farthest from the background. Thin strokes may cover no pixel
// fully; then the colour text's centre, where it lies farther out on the way
// from the background through that pixel, says how far the way goes.
Argb text_colour(const ImageView& image, const Area& area, const ColourTarget& colour, Argb bg) {
  Argb far = 0;
  double far_d2 = -1;
  auto d2 = [&](Argb p) {
    const double r = red_of(p) - red_of(bg), g = green_of(p) - green_of(bg), b = blue_of(p) - blue_of(bg);
    return r * r + g * g + b * b;
  };
  for (int y = 0; y < area.height; ++y)
    for (int x = 0; x < area.width; ++x) {
      const Argb p = image.at(area.x + x, area.y + y);
      if (matches(colour, p) && d2(p) > far_d2) far = p, far_d2 = d2(p);
    }
  const Blend centre = blend_of(colour.colour, bg, far);
  if (centre.coverage <= 1) return rgb_of(far);
  auto out = [&](int f, int b) { return std::uint8_t(std::clamp(int(std::lround(b + centre.coverage * (f - b))), 0, 255)); };
  return argb(out(red_of(far), red_of(bg)), out(green_of(far), green_of(bg)), out(blue_of(far), blue_of(bg)));
}

struct KeptPixel {
  Argb colour;
  double coverage;
};

bool ink_cell(const KeptPixel& p, Argb text, const ColourTarget& colour) {
  return matches(colour, p.colour) && (p.coverage >= kFullCoverage || ink_everywhere(p.coverage, text, colour));
}

// The narrowest equal tolerance around the colour that makes `share` of the
// kept pixels ink while leaving the background out, or -1.
int tolerance_for(const std::vector<KeptPixel>& kept, Argb text, Argb centre, Argb bg, double share) {
  for (int tol = 8; tol < channel_gap(bg, centre) - kCaptureNoise && tol <= 0x80; tol += 8) {
    const ColourTarget wider{centre, argb(std::uint8_t(tol), std::uint8_t(tol), std::uint8_t(tol), 0)};
    int ink = 0;
    for (const KeptPixel& p : kept) ink += ink_cell(p, text, wider);
    if (double(ink) >= share * double(kept.size())) return tol;
  }
  return -1;
}

// The region's background: the commonest colour of its border pixels
// outside the colour. With no border pixel off the colour nothing says what
// lies behind the text (a region cut tight round a crisp glyph): unknown.
struct RegionGround {
  bool known = false;
  Argb colour = 0;
  int ink_total = 0;  // the region's pixels of the colour
};

RegionGround ground_of(const ImageView& image, const Area& area, const ColourTarget& colour) {
  RegionGround out;
  std::unordered_map<Argb, int> border_colours;
  for (int y = 0; y < area.height; ++y)
    for (int x = 0; x < area.width; ++x) {
      const Argb p = image.at(area.x + x, area.y + y);
      const bool ink = matches(colour, p);
      if (ink) ++out.ink_total;
      const bool on_border = x == 0 || y == 0 || x == area.width - 1 || y == area.height - 1;
      if (on_border && !ink) ++border_colours[rgb_of(p)];
    }
  out.known = !border_colours.empty();
  if (out.known)
    out.colour = std::max_element(border_colours.begin(), border_colours.end(), [](const auto& a, const auto& b) {
                   return a.second < b.second || (a.second == b.second && a.first > b.first);
                 })->first;
  return out;
}

// The region's pixels sorted into cells (1 ink, 2 edge, 0 background), with
// what was left out and the box round what was kept.
struct SortedCells {
  std::vector<std::uint8_t> cells;  // region-sized
  std::vector<KeptPixel> kept;
  int other = 0;        // visibly apart, but not a blend towards the text
  int faint = 0;        // a blend too faint to keep
  int border_text = 0;  // kept pixels on the region's border
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
};

// A pixel visibly apart from the background is kept where it lies on the
// way from the background to the text, no further off it than `off_limit`
// (rounding and a renderer's gamma bend that way a little).
SortedCells sort_cells(const ImageView& image, const Area& area, const ColourTarget& colour,
                       const RegionGround& ground, Argb text, double off_limit) {
  const int w = area.width, h = area.height;
  SortedCells out;
  out.cells.assign(std::size_t(w) * std::size_t(h), 0);
  out.x0 = w, out.y0 = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Argb p = image.at(area.x + x, area.y + y);
      std::uint8_t cell = 0;
      Blend b{1, 0};
      if (!ground.known) {
        cell = matches(colour, p) ? 1 : 0;
      } else if (channel_gap(p, ground.colour) > kCaptureNoise) {
        b = blend_of(p, ground.colour, text);
        if (b.off > off_limit || b.coverage <= 0 || b.coverage >= 1.25) ++out.other;
        else if (ink_cell({p, b.coverage}, text, colour))
          cell = 1;
        else if (matches(colour, p) || b.coverage >= kEdgeCoverage)
          cell = 2;
        else
          ++out.faint;
      } else if (matches(colour, p)) {
        cell = 1;  // the background itself is of the colour (warned of when it is much of the region)
      }
      if (!cell) continue;
      out.border_text += x == 0 || y == 0 || x == w - 1 || y == h - 1;
      out.cells[std::size_t(y) * std::size_t(w) + std::size_t(x)] = cell;
      out.kept.push_back({p, b.coverage});
      out.x0 = std::min(out.x0, x), out.x1 = std::max(out.x1, x);
      out.y0 = std::min(out.y0, y), out.y1 = std::max(out.y1, y);
    }
  return out;
}

// The capture's box and cells: the sorted cells trimmed to what was kept.
void trim_to_kept(TextCapture& out, const SortedCells& sorted, const Area& area) {
  out.x = area.x + sorted.x0, out.y = area.y + sorted.y0;
  out.width = sorted.x1 - sorted.x0 + 1, out.height = sorted.y1 - sorted.y0 + 1;
  out.ink.assign(std::size_t(out.width) * std::size_t(out.height), 0);
  out.edge.assign(out.ink.size(), 0);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const std::uint8_t c =
          sorted.cells[std::size_t(sorted.y0 + y) * std::size_t(area.width) + std::size_t(sorted.x0 + x)];
      const std::size_t i = std::size_t(y) * std::size_t(out.width) + std::size_t(x);
      out.ink[i] = c == 1;
      out.edge[i] = c == 2;
      out.ink_count += c == 1;
      out.edge_count += c == 2;
    }
  out.text_pixels = out.ink_count + out.edge_count + sorted.faint;
}

// What the player may want to change, one sentence each.
void add_warnings(TextCapture& out, const RegionGround& ground, int contrast, const SortedCells& sorted,
                  const Area& area) {
  const double region = double(area.width) * double(area.height);
  if (!ground.known)
    out.warnings.push_back("every pixel of the region's border is of the colour, so nothing says what lies behind "
                           "the text: taken as a crisp text (ink only); a region with a margin of the background "
                           "round the text lets its edges be told apart");
  else if (contrast <= 3 * kCaptureNoise)
    out.warnings.push_back("the text hardly stands out from its background: its edges cannot be told apart well");
  if (out.ink_share() < kTooLittleInk)
    out.warnings.push_back("the colour catches only " + percent(out.ink_share()) + " of the text as ink (" +
                           std::to_string(out.ink_count) + " of " + std::to_string(out.ink_count + out.edge_count) +
                           " pixels)" +
                           (!out.wider_colour.empty() ? ": a wider tolerance catches more, e.g. " + out.wider_colour
                                                      : ": the text's colour may be another than the one given"));
  if (sorted.border_text > 0)
    out.warnings.push_back("the text reaches the region's border (" + std::to_string(sorted.border_text) +
                           " pixels): the region may cut it, or the colour catches more than the text");
  if (double(ground.ink_total) > 0.5 * region)
    out.warnings.push_back("the colour catches " + percent(double(ground.ink_total) / region) +
                           " of the region: it may match a panel or the background (narrow the tolerance)");
  if (sorted.other * 20 > out.text_pixels)
    out.warnings.push_back(std::to_string(sorted.other) +
                           " pixels of other colours in the region are left out as background (not this text's)");
}

}  // namespace

// The background from the region's border; the text's own colour; each
// pixel sorted into ink, edge or background; the cells trimmed to the text;
// a wider colour suggested when this one catches too little; warnings.
TextCapture capture_text(const ImageView& image, const Area& area, const ColourTarget& colour) {
  TextCapture out;
  if (image.empty() || area.width <= 0 || area.height <= 0) {
    out.error = "the region holds no pixel of the image";
    return out;
  }
  const RegionGround ground = ground_of(image, area, colour);
  if (ground.ink_total == 0) {
    out.error = "no pixel of that colour in the region";
    return out;
  }
  // Without a known background every pixel of the colour is ink and none is edge.
  out.background = ground.colour;
  const Argb text = ground.known ? text_colour(image, area, colour, ground.colour) : colour.colour;
  const int contrast = channel_gap(text, ground.colour);
  const double off_limit = std::max(2.0 * kCaptureNoise, 0.25 * contrast);
  const SortedCells sorted = sort_cells(image, area, colour, ground, text, off_limit);
  if (sorted.x1 < 0) {
    out.error = "the pixels of that colour in the region are not of one text on a plain background";
    return out;
  }
  trim_to_kept(out, sorted, area);
  const int wider = ground.known && out.ink_share() < kTooLittleInk
                        ? tolerance_for(sorted.kept, text, colour.colour, ground.colour, kEnoughInk)
                        : -1;
  if (wider > 0) {
    char suggestion[32];
    std::snprintf(suggestion, sizeof suggestion, "%06x-%02x%02x%02x", unsigned(rgb_of(colour.colour)), wider, wider,
                  wider);
    out.wider_colour = suggestion;
  }
  if (out.ink_count == 0) {
    out.error = "no pixel of the text is covered fully enough to match the colour on every background" +
                (wider > 0 ? ": widen the tolerance, e.g. " + out.wider_colour : std::string());
    return out;
  }
  add_warnings(out, ground, contrast, sorted, area);
  return out;
}

}  // namespace vxmr::scan
