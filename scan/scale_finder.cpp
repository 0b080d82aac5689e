#include "scan/scale_finder.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace vxmr::scan {
namespace {

// A browser's zoom steps, and the display scalings a laptop ships with.
constexpr double kZoomSteps[] = {0.5, 0.67, 0.75, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0};
constexpr double kDisplayScalings[] = {1.0, 1.25, 1.5, 1.75};
constexpr double kSmallest = 0.5, kLargest = 3.0;
constexpr double kSweepStep = 0.02;
constexpr double kRefineStep = 0.005;
constexpr int kRefineSteps = 6;  // each way: 3 %
// Around where the landmark was found, the room its corner may move by when
// the scale changes a little.
constexpr int kRefineMargin = 8;
// A near miss is measured at this many of the likely scales, nearest the
// window's size first: it scores every position.
constexpr std::size_t kNearMissScales = 4;

std::vector<double> likely_scales(int window_width) {
  std::vector<double> out;
  for (double zoom : kZoomSteps)  // scales too small to search are left out by Look::at
    for (double display : kDisplayScalings) {
      const double s = zoom * display;
      if (s == 1.0 || s < kSmallest || s > kLargest) continue;
      if (std::none_of(out.begin(), out.end(), [&](double o) { return std::abs(o - s) < 1e-9; })) out.push_back(s);
    }
  const double hint = double(window_width) / kUsualGameWidth;
  std::stable_sort(out.begin(), out.end(),
                   [&](double a, double b) { return std::abs(std::log(a / hint)) < std::abs(std::log(b / hint)); });
  return out;
}


bool searchable(const GameScale& gs) {
  if (gs.spread().phases) return gs.scale() >= kLeastScale - 1e-9;
  return std::max(gs.spread().x, gs.spread().y) <= kMostBlindSpread;
}

struct Look {
  const ImageView& frame;
  std::span<const PreparedImage* const> landmarks;
  double similarity;
  Image game;  // the frame brought back, reused between scales

  // A landmark found at `scale`: of `among` (all when empty), in `region`
  // (game pixels; the whole frame when null).
  FindResult at(double scale, std::span<const PreparedImage* const> among = {}, const Region* region = nullptr) {
    const GameScale gs(frame.width, frame.height, scale);
    if (!searchable(gs) || !gs.bring_back(frame, game)) return {};
    const Region whole{0, 0, game.width(), game.height()};
    return find_image(game.view(), region ? *region : whole, among.empty() ? landmarks : among, std::nullopt,
                      similarity, gs.spread());
  }
};

// The scale within the run of scales around `scale` at which the landmark is
// still found near where it was: of the likely scales in the run, the one
// nearest its middle; else the whole percent nearest its middle. The run is
// wider than the error a search allows, as the templates allow for the
// spread: its middle alone can miss by half a percent, which over a
// thousand pixels is five.
double refine(Look& look, double scale, const FindResult& hit, int width, int height,
              const std::vector<double>& likely) {
  const PreparedImage* landmark = look.landmarks[std::size_t(hit.index)];
  auto found_at = [&](double s) {
    // The corner moves with the scale: at s it lies near hit * scale / s.
    const int x = int(std::lround(hit.x * scale / s)), y = int(std::lround(hit.y * scale / s));
    const Region near{x - kRefineMargin, y - kRefineMargin, x + width + kRefineMargin, y + height + kRefineMargin};
    const PreparedImage* one[] = {landmark};
    return look.at(s, one, &near).found();
  };
  int low = 0, high = 0;
  while (low < kRefineSteps && found_at(scale - (low + 1) * kRefineStep)) ++low;
  while (high < kRefineSteps && found_at(scale + (high + 1) * kRefineStep)) ++high;
  const double from = scale - low * kRefineStep - 1e-9, to = scale + high * kRefineStep + 1e-9;
  const double middle = scale + (high - low) * kRefineStep / 2;
  std::optional<double> best;
  for (double s : likely)
    if (s >= from && s <= to && (!best || std::abs(s - middle) < std::abs(*best - middle))) best = s;
  if (best) return *best;
  const double percent = std::round(middle * 100) / 100;
  return percent >= from && percent <= to ? percent : middle;
}

ScaleFit fit_at(Look& look, double scale, const FindResult& hit, const std::vector<double>& likely) {
  const PreparedImage* landmark = look.landmarks[std::size_t(hit.index)];
  const double refined = refine(look, scale, hit, landmark->image.width(), landmark->image.height(), likely);
  ScaleFit fit{true, refined, hit.index, 1.0, hit.x, hit.y};
  if (refined != scale) {
    // Where the landmark is at the refined scale.
    if (const FindResult r = look.at(refined); r.found()) fit.landmark = r.index, fit.x = r.x, fit.y = r.y;
  }
  return fit;
}

}  // namespace

ScaleFit find_scale(const ImageView& window_frame, std::span<const PreparedImage* const> landmarks,
                    double similarity, ScaleSearch depth) {
  if (window_frame.empty()) return {};
  const Region whole{0, 0, window_frame.width, window_frame.height};
  if (const FindResult r = find_image(window_frame, whole, landmarks, std::nullopt, similarity); r.found())
    return {true, 1.0, r.index, 1.0, r.x, r.y};

  Look look{window_frame, landmarks, similarity, {}};
  const std::vector<double> likely = likely_scales(window_frame.width);
  for (double s : likely)
    if (const FindResult r = look.at(s); r.found()) return fit_at(look, s, r, likely);
  if (depth == ScaleSearch::kLikely) return {};
  // Below 100 % a browser offers only its zoom steps, all of them likely
  // scales already, and each costs as much as the rest of the sweep.
  for (double s = 1 + kSweepStep; s <= kLargest + 1e-9; s += kSweepStep)
    if (const FindResult r = look.at(s); r.found()) return fit_at(look, s, r, likely);

  // Nothing fits: how close 100 % and the likeliest scales came.
  ScaleFit best;
  const NearMiss at_100 = closest_image(window_frame, whole, landmarks, "");
  if (at_100.index >= 0) best = {false, 1.0, at_100.index, at_100.similarity, at_100.x, at_100.y};
  for (std::size_t i = 0; i < likely.size() && i < kNearMissScales; ++i) {
    const double s = likely[i];
    // Also at a scale that cannot be searched: the report names what the
    // screen most likely is.
    const GameScale gs(window_frame.width, window_frame.height, s);
    if (!gs.bring_back(window_frame, look.game)) continue;
    const NearMiss m = closest_image(look.game.view(), {0, 0, look.game.width(), look.game.height()}, landmarks, "",
                                     gs.spread());
    if (m.index >= 0 && (best.landmark < 0 || m.similarity > best.similarity))
      best = {false, s, m.index, m.similarity, m.x, m.y};
  }
  return best;
}

std::optional<double> scale_of_size(int window_width, int window_height, int game_width, int game_height) {
  if (game_width <= 0 || game_height <= 0) return std::nullopt;
  std::vector<double> candidates = likely_scales(window_width);
  candidates.insert(candidates.begin(), 1.0);
  for (double s : candidates) {
    const auto off = [&](int game, int window) { return std::abs(std::lround(game * s) - window); };
    if (off(game_width, window_width) <= 1 && off(game_height, window_height) <= 1) return s;
  }
  return std::nullopt;
}

}  // namespace vxmr::scan
