#include "scan/text_search.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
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

// Whether a look-alike of glyph `g` passes where `g` passed at (x, y)
// (region-local) with `agreement` (BinarySearch::agreement), and agrees
// better with the screen: then the screen is taken to show the look-alike.
// See find_text.
using LookAlikeTest = std::function<bool(const Glyph& g, int x, int y, const BinarySearch::Agreement& agreement)>;

// The text whose first glyph a scan of searches[0] finds: each later glyph
// sought just right of the one before, and no glyph where a look-alike is.
template <class Search>
FindResult compose(const std::vector<const Glyph*>& glyphs, const std::vector<Search>& searches, const Area& area,
                   const LookAlikeTest& look_alike_there) {
  FindResult result;
  std::vector<Match> at(glyphs.size());
  searches[0].scan([&](const Match& first) {
    at[0] = first;
    int right = first.x + glyphs[0]->width, top = first.y;
    int prev_y = first.y, prev_h = glyphs[0]->height;
    for (std::size_t k = 1; k < glyphs.size(); ++k) {
      const Glyph& g = *glyphs[k];
      const int gap = kMaxComposeGap(std::max(prev_h, g.height));
      const auto m = best_in_window(searches[k], g, area, right, right + gap, prev_y - g.height + 1,
                                    prev_y + prev_h - 1);
      if (!m) return true;  // this start does not continue into the text; try the next one
      at[k] = *m;
      right = m->x + g.width;
      top = std::min(top, m->y);
      prev_y = m->y, prev_h = g.height;
    }
    for (std::size_t k = 0; k < glyphs.size(); ++k)
      if (look_alike_there(*glyphs[k], at[k].x, at[k].y, searches[k].agreement(at[k].x, at[k].y))) return true;
    result = {0, area.x + first.x, area.y + top};
    return false;
  });
  return result;
}

// Entries that may pass where `g` is drawn: as many characters, of about its
// size (a stroke more may make a box a pixel or two larger), compared alike.
constexpr int kLookAlikeSizeSlack = 2;
std::vector<const Glyph*> look_alikes_of(const Dictionary& d, const Glyph& g) {
  std::vector<const Glyph*> out;
  const std::size_t characters = utf8_characters(g.name).size();
  for (const Glyph& e : d.entries())
    if (&e != &g && e.version == g.version && std::abs(e.width - g.width) <= kLookAlikeSizeSlack &&
        std::abs(e.height - g.height) <= kLookAlikeSizeSlack && utf8_characters(e.name).size() == characters)
      out.push_back(&e);
  return out;
}

// Whether `search` of a glyph of width x height passes at a position within
// kLookAlikeSizeSlack of (x, y) with more hits than `agreement`, or more of
// its shares.
template <class Search>
bool passes_near(const Search& search, int width, int height, const Area& area, int x, int y,
                 const BinarySearch::Agreement& agreement) {
  for (int py = std::max(y - kLookAlikeSizeSlack, 0); py <= std::min(y + kLookAlikeSizeSlack, area.height - height); ++py)
    for (int px = std::max(x - kLookAlikeSizeSlack, 0); px <= std::min(x + kLookAlikeSizeSlack, area.width - width);
         ++px) {
      Score s;
      if (!search.evaluate(px, py, &s)) continue;
      const BinarySearch::Agreement a = search.agreement(px, py);
      if (a.hits > agreement.hits || a.shares > agreement.shares) return true;
    }
  return false;
}

// One text's search, fixed for its glyphs and its screen.
struct TextSearch {
  const ImageView& frame;
  const Dictionary& dictionary;
  const std::vector<const Glyph*>& glyphs;
  const Area& area;
  const BinaryScreen& screen;
  const Spread& spread;
  const ColourTarget& colour;
  double similarity;
  double blend;   // what the screen takes as ink blended with a neighbour
  bool composed;  // one glyph per character
};

// A pattern that lets what blends near strokes decide nothing passes a
// character with a stroke more in that place (黄 where 青 is sought, a
// zoomed 目 where 日 is), and a blurred character may pass one with a
// stroke more. Where another entry of the dictionary that looks alike
// passes as well and agrees better with the screen, the screen is taken
// to show that one, and the text not to be there. Better: more of the
// screen's ink on its ink (the character with the extra stroke, where it
// is drawn), or more of its ink present and of the box's ink explained
// (the one without, where it is). Either may favour the look-alike where
// the sought text is drawn, rarely: a text missed costs a routine a
// step, one found where its look-alike is a wrong click. Judged only
// where a glyph has passed, so it costs nothing where the text is absent.
// `search_for(glyph, judge)` makes the glyph's search and asks `judge`.
template <class SearchFor>
LookAlikeTest look_alike_test(const TextSearch& t, const SearchFor& search_for) {
  return [&t, search_for](const Glyph& g, int x, int y, const BinarySearch::Agreement& agreement) {
    for (const Glyph* other : look_alikes_of(t.dictionary, g))
      if (search_for(*other, [&](const auto& search) {
            return passes_near(search, other->width, other->height, t.area, x, y, agreement);
          }))
        return true;
    return false;
  };
}

// Each glyph judged at its own samples where the frame carries them.
FindResult find_at_samples(const TextSearch& t) {
  auto phased_search = [&](const Glyph& g, const std::shared_ptr<const PhasedPatterns>& patterns) {
    return PhasedSearch(*patterns, *t.spread.phases, t.screen, t.similarity,
                        PhasedSearch::Sampled{t.frame, g, t.composed, t.colour});
  };
  std::vector<std::shared_ptr<const PhasedPatterns>> patterns;
  patterns.reserve(t.glyphs.size());
  for (const Glyph* g : t.glyphs) patterns.push_back(kept_phased_glyph(*g, t.spread.phases, t.blend, t.composed));
  std::vector<PhasedSearch> searches;
  searches.reserve(t.glyphs.size());
  for (std::size_t k = 0; k < t.glyphs.size(); ++k) searches.push_back(phased_search(*t.glyphs[k], patterns[k]));
  return compose(t.glyphs, searches, t.area, look_alike_test(t, [&](const Glyph& g, const auto& judge) {
                   const auto kept = kept_phased_glyph(g, t.spread.phases, t.blend, t.composed);
                   return !kept->empty() && judge(phased_search(g, kept));
                 }));
}

// Otherwise as the frame can show it: its own pattern at 100 %, judged
// again for the spread otherwise.
FindResult find_at_spread(const TextSearch& t) {
  std::vector<BinaryPattern> patterns;
  patterns.reserve(t.glyphs.size());
  for (const Glyph* g : t.glyphs) patterns.push_back(spread_glyph(*g, t.spread, t.blend, t.composed));
  std::vector<BinarySearch> searches;
  searches.reserve(t.glyphs.size());
  for (const BinaryPattern& p : patterns) searches.emplace_back(p, t.screen, t.similarity);
  return compose(t.glyphs, searches, t.area, look_alike_test(t, [&](const Glyph& g, const auto& judge) {
                   const BinaryPattern pattern = spread_glyph(g, t.spread, t.blend, t.composed);
                   return !pattern.empty() && judge(BinarySearch(pattern, t.screen, t.similarity));
                 }));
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
  const TextSearch search{frame, dictionary, glyphs, area, screen, spread, colour, similarity, blend,
                          glyphs.size() > 1};
  return phased ? find_at_samples(search) : find_at_spread(search);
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
