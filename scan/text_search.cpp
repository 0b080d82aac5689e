#include "scan/text_search.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/utf8.h"
#include "scan/binary_pattern.h"
#include "scan/colour_text.h"
#include "scan/glyph_spread.h"
#include "scan/phased_memo.h"
#include "scan/phases.h"

namespace vxmr::scan {
namespace {

// The glyphs a text is made of: its own entry, or one entry per character.
std::vector<const Glyph*> glyphs_for(const Dictionary& d, std::string_view text) {
  if (const Glyph* g = d.find(text)) return {g};
  const auto chars = utf8_characters(text);
  if (chars.size() < 2) return {};
  std::vector<const Glyph*> out;
  for (auto c : chars) {
    const Glyph* g = d.find(c);
    if (!g) return {};
    out.push_back(g);
  }
  return out;
}

bool earlier(int x1, int y1, int x2, int y2) { return y1 < y2 || (y1 == y2 && x1 < x2); }

// The best passing position of `search` among pattern top-left corners with
// x in [x_lo, x_hi] and y in [y_lo, y_hi] (region-local), if any.
std::optional<Match> best_in_window(const PositionEvaluator& search, const Glyph& g, const Area& area, int x_lo,
                                    int x_hi, int y_lo, int y_hi) {
  x_lo = std::max(x_lo, 0);
  y_lo = std::max(y_lo, 0);
  x_hi = std::min(x_hi, area.width - g.width);
  y_hi = std::min(y_hi, area.height - g.height);
  std::optional<Match> best;
  for (int y = y_lo; y <= y_hi; ++y)
    for (int x = x_lo; x <= x_hi; ++x) {
      Score s;
      if (!search.evaluate(x, y, &s)) continue;
      if (!best || more_similar(s, best->score) || (!more_similar(best->score, s) && earlier(x, y, best->x, best->y)))
        best = Match{x, y, s};
    }
  return best;
}

// The text whose first glyph a scan of searches[0] finds: each later glyph
// sought just right of the one before.
template <class Search>
FindResult compose(const std::vector<const Glyph*>& glyphs, const std::vector<Search>& searches, const Area& area) {
  FindResult result;
  searches[0].scan([&](const Match& first) {
    int right = first.x + glyphs[0]->width, top = first.y;
    int prev_y = first.y, prev_h = glyphs[0]->height;
    for (std::size_t k = 1; k < glyphs.size(); ++k) {
      const Glyph& g = *glyphs[k];
      const int gap = kMaxComposeGap(std::max(prev_h, g.height));
      const auto m = best_in_window(searches[k], g, area, right, right + gap, prev_y - g.height + 1,
                                    prev_y + prev_h - 1);
      if (!m) return true;  // this start does not continue into the text; try the next one
      right = m->x + g.width;
      top = std::min(top, m->y);
      prev_y = m->y, prev_h = g.height;
    }
    result = {0, area.x + first.x, area.y + top};
    return false;
  });
  return result;
}

}  // namespace

FindResult find_text(const ImageView& frame, const Region& region, const Dictionary& dictionary, std::string_view text,
                     std::string_view colour_text, double similarity) {
  const auto colour = parse_colour_text(colour_text);
  if (!colour) return {};
  return find_text(frame, region, dictionary, text, *colour, similarity);
}

FindResult find_text(const ImageView& frame, const Region& region, const Dictionary& dictionary, std::string_view text,
                     const ColourTarget& colour, double similarity, const Spread& spread) {
  if (frame.empty() || std::isnan(similarity)) return {};
  similarity = std::min(similarity, 1.0);
  const auto glyphs = glyphs_for(dictionary, text);
  if (glyphs.empty()) return {};
  const Area area = clip_region(region, frame.width, frame.height);
  if (!area.fits(glyphs[0]->width, glyphs[0]->height)) return {};

  const double blend = spread.none() ? 0 : spread.blend(kMostBlend);
  const bool phased = spread.phases && phases_fit(*spread.phases, frame.width, frame.height) &&
                      std::all_of(glyphs.begin(), glyphs.end(), [](const Glyph* g) { return g->version >= 2; });
  // Below 100 % strokes lie closer than a pixel apart and a stroke's pixel
  // may have no plain background among its eight neighbours: it is taken
  // as ink blended with a neighbour up to two away.
  const BinaryScreen screen = spread.none() ? make_binary_screen(frame, area, colour)
                                            : make_blended_screen(frame, area, colour, blend, phased ? 2 : 1);
  const bool composed = glyphs.size() > 1;
  // Each glyph judged at its own samples where the frame carries them.
  if (phased) {
    std::vector<std::shared_ptr<const PhasedPatterns>> patterns;
    patterns.reserve(glyphs.size());
    for (const Glyph* g : glyphs) patterns.push_back(kept_phased_glyph(*g, spread.phases, blend, composed));
    std::vector<PhasedSearch> searches;
    searches.reserve(glyphs.size());
    for (std::size_t k = 0; k < glyphs.size(); ++k)
      searches.emplace_back(*patterns[k], *spread.phases, screen, similarity,
                            PhasedSearch::Sampled{frame, *glyphs[k], composed, colour});
    return compose(glyphs, searches, area);
  }
  // Otherwise as the frame can show it: its own pattern at 100 %, judged
  // again for the spread otherwise.
  std::vector<BinaryPattern> patterns;
  patterns.reserve(glyphs.size());
  for (const Glyph* g : glyphs) patterns.push_back(spread_glyph(*g, spread, blend, composed));
  std::vector<BinarySearch> searches;
  searches.reserve(glyphs.size());
  for (const BinaryPattern& p : patterns) searches.emplace_back(p, screen, similarity);
  return compose(glyphs, searches, area);
}

TextNearMiss closest_text(const ImageView& frame, const Region& region, const Dictionary& dictionary,
                          std::string_view text, std::string_view colour_text) {
  TextNearMiss out;
  const auto colour = parse_colour_text(colour_text);
  const auto glyphs = glyphs_for(dictionary, text);
  if (frame.empty() || !colour || glyphs.empty()) return out;
  const Area area = clip_region(region, frame.width, frame.height);
  if (!area.fits(glyphs[0]->width, glyphs[0]->height)) return out;
  const BinaryScreen screen = make_binary_screen(frame, area, *colour);
  const auto m = closest_binary(glyphs.size() > 1 ? glyphs[0]->in_line : glyphs[0]->pattern, screen);
  if (!m) return out;
  return {true, glyphs[0]->name, area.x + m->x, area.y + m->y, similarity_of(m->score)};
}

}  // namespace vxmr::scan
