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
constexpr double kSweepStep = 0.02;
constexpr double kRefineStep = 0.005;
constexpr int kRefineSteps = 6;  // each way: 3 %
// Around where the landmark was found, the room its corner may move by when
// the scale changes a little.
constexpr int kRefineMargin = 8;
// Where a candidate scale puts the landmark, the room for the rounding of
// its corner.
constexpr int kExactMargin = 1;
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

// Whether some whole size shows in `window` pixels at `scale`, as a
// browser rounds it: a scale that explains the window's size.
bool whole_at(int window, double scale) {
  const int from = std::max(1, int(std::ceil((window - 0.5) / scale - 1e-9)));
  const int to = int(std::floor((window + 0.5) / scale + 1e-9));
  for (int g = from; g <= to; ++g)
    if (std::lround(g * scale) == window) return true;
  return false;
}

// How a candidate scale fits: how like the landmark the frame is where the
// scale puts it, and how round the game's size it implies is.
struct Candidate {
  double scale = 0;
  double similarity = -1;
  int x = -1, y = -1;
  bool likely = false;
  int roundness = 0;
};

bool better(const Candidate& a, const Candidate& b, double middle) {
  if (a.similarity != b.similarity) return a.similarity > b.similarity;
  if (a.likely != b.likely) return a.likely;
  if (a.roundness != b.roundness) return a.roundness > b.roundness;
  return std::abs(a.scale - middle) < std::abs(b.scale - middle);
}

int roundness(const GameScale& gs) {
  auto r = [](int g) { return (g % 10 == 0 ? 2 : 0) + (g % 2 == 0 ? 1 : 0); };
  return r(gs.game_width()) + r(gs.game_height());
}

// The landmark judged at `s` where the hit, found at `scale`, puts it: the
// window pixel it showed at stays where it is.
Candidate judge(Look& look, double s, double scale, const FindResult& hit, const std::vector<double>& likely) {
  Candidate c{s};
  const GameScale gs(look.frame.width, look.frame.height, s);
  if (!searchable(gs) || !gs.bring_back(look.frame, look.game)) return c;
  const PreparedImage* landmark = look.landmarks[std::size_t(hit.index)];
  const int x = int(std::lround(hit.x * scale / s)), y = int(std::lround(hit.y * scale / s));
  const Region near{x - kExactMargin, y - kExactMargin, x + landmark->image.width() + kExactMargin,
                    y + landmark->image.height() + kExactMargin};
  const PreparedImage* one[] = {landmark};
  const NearMiss m = closest_image(look.game.view(), near, one, "", gs.spread());
  c.similarity = m.index >= 0 ? m.similarity : -1;
  c.x = m.x, c.y = m.y;
  c.likely = std::any_of(likely.begin(), likely.end(), [&](double l) { return std::abs(l - s) < 1e-9; });
  c.roundness = roundness(gs);
  return c;
}

// The run of scales around `scale` at which the landmark is still found near
// where it was; the run is wider than the error a search allows, as the
// templates allow for the spread.
std::pair<double, double> run_around(Look& look, double scale, const FindResult& hit) {
  const PreparedImage* landmark = look.landmarks[std::size_t(hit.index)];
  const int width = landmark->image.width(), height = landmark->image.height();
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
  return {scale - low * kRefineStep, scale + high * kRefineStep};
}

// The scale that explains the window: of the likely scales and the whole
// percents within the run, those at which some whole game size shows in the
// window's size both ways, the one at which the landmark, where that scale
// puts it, is most like itself (ties: a likely scale, the rounder game size,
// the nearer the run's middle). Not trusted unless the landmark passes the
// search there.
std::optional<ScaleFit> fit_at(Look& look, double scale, const FindResult& hit, const std::vector<double>& likely) {
  const auto [from, to] = run_around(look, scale, hit);
  const double middle = (from + to) / 2;
  std::vector<double> candidates;
  for (double s : likely)
    if (s >= from - 1e-9 && s <= to + 1e-9) candidates.push_back(s);
  for (int percent = int(std::ceil(from * 100 - 1e-6)); percent <= int(std::floor(to * 100 + 1e-6)); ++percent)
    candidates.push_back(percent / 100.0);
  Candidate best;
  for (double s : candidates) {
    if (!whole_at(look.frame.width, s) || !whole_at(look.frame.height, s)) continue;
    const Candidate c = judge(look, s, scale, hit, likely);
    if (c.similarity >= 0 && (best.similarity < 0 || better(c, best, middle))) best = c;
  }
  if (best.similarity < look.similarity) return std::nullopt;
  return ScaleFit{true, best.scale, hit.index, best.similarity, best.x, best.y};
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
    if (const FindResult r = look.at(s); r.found())
      if (const auto fit = fit_at(look, s, r, likely)) return *fit;
  if (depth == ScaleSearch::kLikely) return {};
  // Below 100 % a browser offers only its zoom steps, all of them likely
  // scales already, and each costs as much as the rest of the sweep.
  for (double s = 1 + kSweepStep; s <= kLargest + 1e-9; s += kSweepStep)
    if (const FindResult r = look.at(s); r.found())
      if (const auto fit = fit_at(look, s, r, likely)) return *fit;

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
