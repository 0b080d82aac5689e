#include "scan/scale_finder.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace vxmr::scan {
namespace {

// The zoom steps common browsers offer (one: 50, 67, 75, 80, 90, 110, 125,
// 150, 175, 200, 250, 300 %; another: 50, 67, 80, 90, 110, 120, 133, 150,
// 170, 200, 240, 300 %), and the display scalings a laptop ships with.
constexpr double kZoomSteps[] = {0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1, 1.2, 1.25, 1.33, 1.5, 1.7, 1.75, 2.0, 2.4, 2.5, 3.0};
constexpr double kDisplayScalings[] = {1.0, 1.25, 1.5, 1.75};
constexpr double kSmallest = 0.5, kLargest = 3.0;
constexpr int kLeastPercent = 67, kMostPercent = 300;
constexpr double kSweepStep = 0.02;
// A near miss is measured at this many of the likely scales, nearest the
// window's size first: it scores every position.
constexpr std::size_t kNearMissScales = 4;

bool same(double a, double b) { return std::abs(a - b) < 1e-9; }

std::vector<double> likely_scales(int window_width, GameSize known) {
  std::vector<double> out;
  for (double zoom : kZoomSteps)  // scales too small to search are left out by ScaleProbe::at
    for (double display : kDisplayScalings) {
      const double s = zoom * display;
      if (s == 1.0 || s < kSmallest || s > kLargest) continue;
      if (std::none_of(out.begin(), out.end(), [&](double o) { return same(o, s); })) out.push_back(s);
    }
  const double hint = double(window_width) / std::max(known.width, 1);
  std::stable_sort(out.begin(), out.end(),
                   [&](double a, double b) { return std::abs(std::log(a / hint)) < std::abs(std::log(b / hint)); });
  return out;
}

// The scales, of 100 %, the likely ones and the whole percents, at which a
// game of the known size fills the window to the pixel.
std::vector<double> own_scales(int width, int height, GameSize known, const std::vector<double>& likely) {
  std::vector<double> out;
  auto add = [&](double s) {
    if (!shows_in(known.width, s, width) || !shows_in(known.height, s, height)) return;
    if (std::none_of(out.begin(), out.end(), [&](double o) { return same(o, s); })) out.push_back(s);
  };
  add(1.0);
  for (double s : likely) add(s);
  for (int percent = kLeastPercent; percent <= kMostPercent; ++percent) add(percent / 100.0);
  return out;
}

// Every scale above 100 % in steps; below 100 % every whole percent (a
// landmark judged at its own samples is not found a percent away from its
// scale), and only where the window is smaller than the known game both
// ways, as only a game shown smaller than it draws fits there (each such
// scale costs as much as the rest).
std::vector<double> sweep_scales(int width, int height, GameSize known) {
  std::vector<double> out;
  for (int i = 1; 1 + i * kSweepStep <= kLargest + 1e-9; ++i) out.push_back(1 + i * kSweepStep);
  if (width < known.width && height < known.height)
    for (int percent = 99; percent >= kLeastPercent; --percent) out.push_back(percent / 100.0);
  return out;
}

// Where a landmark passes a little below the search's similarity, the true
// scale may lie near: a lead for exact_fit, which trusts only the search's
// own pass. Between two steps of the sweep a landmark may pass at neither.
constexpr double kLeadShortfall = 0.1;

// The first of `scales` near which a landmark is found and made exact.
std::optional<ScaleFit> first_exact(ScaleProbe& probe, const std::vector<double>& scales,
                                    const std::vector<double>& likely) {
  for (double s : scales)
    if (const FindResult r = probe.at(s, {}, nullptr, probe.similarity() - kLeadShortfall); r.found())
      if (auto fit = exact_fit(probe, s, r, likely)) return fit;
  return std::nullopt;
}

// Nothing fits: how close 100 % and the likeliest scales came (also at
// scales that cannot be searched: the report names what the screen most
// likely is).
ScaleFit near_miss(ScaleProbe& probe, const std::vector<double>& own, const std::vector<double>& likely) {
  ScaleFit best;
  const ImageView& frame = probe.frame();
  const NearMiss at_100 = closest_image(frame, {0, 0, frame.width, frame.height}, probe.landmarks(), "");
  if (at_100.index >= 0) best = {false, 1.0, at_100.index, at_100.similarity, at_100.x, at_100.y, {}};
  std::vector<double> scales;
  for (double s : own)
    if (!same(s, 1.0)) scales.push_back(s);
  for (std::size_t i = 0; i < likely.size() && i < kNearMissScales; ++i)
    if (std::none_of(scales.begin(), scales.end(), [&](double o) { return same(o, likely[i]); }))
      scales.push_back(likely[i]);
  for (double s : scales) {
    const GameScale* gs = probe.bring_back(s);
    if (!gs) continue;
    const Image& game = probe.game();
    const NearMiss m = closest_image(game.view(), {0, 0, game.width(), game.height()}, probe.landmarks(), "",
                                     gs->spread());
    if (m.index >= 0 && (best.landmark < 0 || m.similarity > best.similarity))
      best = {false, s, m.index, m.similarity, m.x, m.y, {}};
  }
  return best;
}

}  // namespace

ScaleFit find_scale(const ImageView& window_frame, std::span<const PreparedImage* const> landmarks,
                    double similarity, ScaleSearch depth, GameSize known) {
  if (window_frame.empty()) return {};
  const Region whole{0, 0, window_frame.width, window_frame.height};
  if (const FindResult r = find_image(window_frame, whole, landmarks, std::nullopt, similarity); r.found())
    return {true, 1.0, r.index, similarity, r.x, r.y, {window_frame.width, window_frame.height}};

  ScaleProbe probe(window_frame, landmarks, similarity, known);
  const std::vector<double> likely = likely_scales(window_frame.width, known);
  const std::vector<double> own = own_scales(window_frame.width, window_frame.height, known, likely);
  if (!own.empty()) {
    // The window's own scale, exact already: the landmark only has to pass there.
    for (double s : own) {
      if (same(s, 1.0)) continue;  // searched above
      if (const FindResult r = probe.at(s); r.found())
        return {true, s, r.index, similarity, r.x, r.y, known};
    }
  } else {
    if (auto fit = first_exact(probe, likely, likely)) return *fit;
    if (depth == ScaleSearch::kThorough)
      if (auto fit = first_exact(probe, sweep_scales(window_frame.width, window_frame.height, known), likely))
        return *fit;
  }
  if (depth == ScaleSearch::kLikely) return {};
  return near_miss(probe, own, likely);
}

std::optional<double> scale_of_size(int window_width, int window_height, int game_width, int game_height) {
  if (game_width <= 0 || game_height <= 0) return std::nullopt;
  const GameSize game{game_width, game_height};
  std::vector<double> candidates = likely_scales(window_width, game);
  candidates.insert(candidates.begin(), 1.0);
  for (double s : candidates) {
    const auto off = [&](int size, int window) { return std::abs(std::lround(size * s) - window); };
    if (off(game_width, window_width) <= 1 && off(game_height, window_height) <= 1) return s;
  }
  for (double s : own_scales(window_width, window_height, game, {}))
    if (searchable(implied_game_scale(window_width, window_height, s, game))) return s;
  return std::nullopt;
}

}  // namespace vxmr::scan
