#include "scan/scale_fit.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>
#include <vector>

namespace vxmr::scan {
namespace {

// How far from the scale a landmark was found at the true one may lie: a
// small button passes the search 4 % away from it (120 % for 125 %).
constexpr double kBand = 0.05;
// How often the band is centred anew on the best candidate at most.
constexpr int kRecentres = 4;
// Where a candidate scale puts the landmark: the room for the rounding of
// the corner found at another scale.
constexpr int kExactMargin = 8;
// How finely the similarity a candidate passes at is measured: halvings of
// the room between the search's own similarity and 1.
constexpr int kScoreHalvings = 6;

bool same(double a, double b) { return std::abs(a - b) < 1e-9; }

// The place that the landmark found at (x, y) in the game's pixels at scale
// `from` takes at scale `to`: the window pixel it showed at stays where it is.
Region where_at(const FindResult& hit, double from, double to, const PreparedImage& landmark, int margin) {
  const int x = int(std::lround(hit.x * from / to)), y = int(std::lround(hit.y * from / to));
  return {x - margin, y - margin, x + landmark.image.width() + margin, y + landmark.image.height() + margin};
}

// The likely scales and whole percents in [from, to] that explain the
// window's size both ways.
std::vector<double> candidates_in(double from, double to, std::span<const double> likely, const ImageView& frame) {
  std::vector<double> out;
  auto add = [&](double s) {
    if (s < from - 1e-9 || s > to + 1e-9 || !explains(frame.width, s) || !explains(frame.height, s)) return;
    if (std::none_of(out.begin(), out.end(), [&](double o) { return same(o, s); })) out.push_back(s);
  };
  for (double s : likely) add(s);
  for (int percent = int(std::ceil(from * 100 - 1e-6)); percent <= int(std::floor(to * 100 + 1e-6)); ++percent)
    add(percent / 100.0);
  return out;
}

struct Candidate {
  double scale = 0;
  double score = -1;  // the most similarity the landmark passed at; < 0: it did not pass
  FindResult where;
  bool likely = false;
  int roundness = 0;
};

int roundness(const GameScale& gs) {
  auto r = [](int g) { return (g % 10 == 0 ? 2 : 0) + (g % 2 == 0 ? 1 : 0); };
  return r(gs.game_width()) + r(gs.game_height());
}

// The most similarity at which the landmark passes in `near` at `s`, to a
// 64th of the room above the search's own, and where; nothing when it does
// not pass at all.
std::pair<double, FindResult> highest_pass(ScaleProbe& probe, double s, std::span<const PreparedImage* const> one,
                                           const Region& near) {
  FindResult at = probe.at(s, one, &near);
  if (!at.found()) return {-1, at};
  if (const FindResult top = probe.at(s, one, &near, 1.0); top.found()) return {1.0, top};
  double low = probe.similarity(), high = 1.0;
  for (int i = 0; i < kScoreHalvings; ++i) {
    const double middle = (low + high) / 2;
    if (const FindResult r = probe.at(s, one, &near, middle); r.found()) {
      low = middle;
      at = r;
    } else {
      high = middle;
    }
  }
  return {low, at};
}

// Candidate scale `s` judged where it puts the landmark that `hit` found at `scale`.
Candidate judge(ScaleProbe& probe, double s, double scale, const FindResult& hit, std::span<const double> likely) {
  Candidate c;
  c.scale = s;
  const PreparedImage* one[] = {probe.landmarks()[std::size_t(hit.index)]};
  const Region near = where_at(hit, scale, s, *one[0], kExactMargin);
  std::tie(c.score, c.where) = highest_pass(probe, s, one, near);
  c.likely = std::any_of(likely.begin(), likely.end(), [&](double l) { return same(l, s); });
  if (const GameScale* gs = probe.bring_back(s)) c.roundness = roundness(*gs);
  return c;
}

bool better(const Candidate& a, const Candidate& b, double found_at) {
  if (a.score != b.score) return a.score > b.score;
  if (a.roundness != b.roundness) return a.roundness > b.roundness;
  if (a.likely != b.likely) return a.likely;
  return std::abs(a.scale - found_at) < std::abs(b.scale - found_at);
}

}  // namespace

bool searchable(const GameScale& gs) {
  if (gs.spread().phases) return gs.scale() >= kLeastScale - 1e-9;
  return std::max(gs.spread().x, gs.spread().y) <= kMostBlindSpread;
}

ScaleProbe::ScaleProbe(const ImageView& frame, std::span<const PreparedImage* const> landmarks, double similarity,
                       GameSize known)
    : frame_(frame), landmarks_(landmarks), similarity_(similarity), known_(known) {}

const GameScale* ScaleProbe::bring_back(double scale) {
  if (!scale_ || !same(scale_->scale(), scale)) {
    scale_ = implied_game_scale(frame_.width, frame_.height, scale, known_);
    brought_ = scale_->bring_back(frame_, game_);
  }
  return brought_ ? &*scale_ : nullptr;
}

FindResult ScaleProbe::at(double scale, std::span<const PreparedImage* const> among, const Region* region,
                          double similarity) {
  const GameScale* gs = bring_back(scale);
  if (!gs || !searchable(*gs)) return {};
  const Region whole{0, 0, game_.width(), game_.height()};
  return find_image(game_.view(), region ? *region : whole, among.empty() ? landmarks_ : among, std::nullopt,
                    similarity > 0 ? similarity : similarity_, gs->spread());
}

std::optional<ScaleFit> exact_fit(ScaleProbe& probe, double scale, const FindResult& hit,
                                  std::span<const double> likely) {
  // The band around where the landmark was found, then around the best
  // candidate, until the best is the one the band was centred on: a lead
  // found far from the true scale brings the band nearer it.
  std::vector<Candidate> judged;
  std::optional<Candidate> best;
  double centre = scale;
  FindResult at = hit;
  for (int round = 0; round < kRecentres; ++round) {
    for (double s : candidates_in(centre - kBand, centre + kBand, likely, probe.frame())) {
      auto known = std::find_if(judged.begin(), judged.end(), [&](const Candidate& c) { return same(c.scale, s); });
      if (known == judged.end()) known = judged.insert(judged.end(), judge(probe, s, centre, at, likely));
      if (known->score >= 0 && (!best || better(*known, *best, scale))) best = *known;
    }
    if (!best || same(best->scale, centre)) break;
    centre = best->scale;
    at = best->where;
  }
  if (!best) return std::nullopt;
  const GameScale* gs = probe.bring_back(best->scale);
  return ScaleFit{true, best->scale, hit.index, best->score, best->where.x, best->where.y,
                  {gs->game_width(), gs->game_height()}};
}

}  // namespace vxmr::scan
