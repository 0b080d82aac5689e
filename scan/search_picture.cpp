/*
 * Draws the explanatory picture on a Canvas: the frame pasted at kFrameLeft and kFrameTop, the
 * region outlined, an optional panel of the region as seen through a colour, boxes for the answer,
 * and caption lines beneath in a small built-in bitmap font. The picture's size is worked out
 * first from the frame, the panel and the longest caption; Canvas::set drops anything outside it.
 * mark_answer and text_box turn a search's result into the boxes the picture draws.
 */
#include "scan/search_picture.h"

#include "base/utf8.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vxmr::scan {
namespace {


// The picture's fill before anything is drawn; it shows in the margins and around the frame and
// panel.
constexpr Argb kBackground = argb(0x20, 0x20, 0x20);
constexpr Argb kBacking = argb(0x00, 0x00, 0x00);  // behind words drawn over the frame
constexpr Argb kWords = argb(0xe0, 0xe0, 0xe0);
// Panel pixels: kInk where the colour target matches the frame pixel, kNoInk elsewhere.
constexpr Argb kInk = argb(0xff, 0xff, 0xff);
constexpr Argb kNoInk = argb(0x00, 0x00, 0x00);

// A 3 x 5 pixel font of what the captions use, drawn at twice that size.
// Rows top to bottom, '#' set; a character it lacks is drawn as '?'.
struct FontGlyph {
  char c;
  const char* rows;  // 15 characters: 5 rows of 3
};
// Searched linearly by glyph_rows, so the first entry for a character wins.
constexpr FontGlyph kFont[] = {
    {' ', "..............."}, {'0', "####.##.##.####"}, {'1', ".#.##..#..#.###"}, {'2', "###..#####..###"},
    {'3', "###..#.##..####"}, {'4', "#.##.####..#..#"}, {'5', "####..###..####"}, {'6', "####..####.####"},
    {'7', "###..#.#..#..#."}, {'8', "####.#####.####"}, {'9', "####.####..####"}, {'A', ".#.#.#####.##.#"},
    {'B', "##.#.###.#.###."}, {'C', ".###..#..#...##"}, {'D', "##.#.##.##.###."}, {'E', "####..##.#..###"},
    {'F', "####..##.#..#.."}, {'G', ".###..#.##.#.##"}, {'H', "#.##.#####.##.#"}, {'I', "###.#..#..#.###"},
    {'J', "..#..#..##.#.#."}, {'K', "#.##.###.#.##.#"}, {'L', "#..#..#..#..###"}, {'M', "#.#####.##.##.#"},
    {'N', "##.#.##.##.##.#"}, {'O', ".#.#.##.##.#.#."}, {'P', "##.#.###.#..#.."}, {'Q', ".#.#.##.###..##"},
    {'R', "##.#.###.#.##.#"}, {'S', ".###...#...###."}, {'T', "###.#..#..#..#."}, {'U', "#.##.##.##.####"},
    {'V', "#.##.##.##.#.#."}, {'W', "#.##.########.#"}, {'X', "#.##.#.#.#.##.#"}, {'Y', "#.##.#.#..#..#."},
    {'Z', "###..#.#.#..###"}, {'.', ".............#."}, {',', "..........#.#.."}, {'-', "......###......"},
    {':', "....#.....#...."}, {'(', "..#.#..#..#...#"}, {')', "#...#..#..#.#.."}, {'/', "..#..#.#.#..#.."},
    {'?', "###..#.#.....#."},
};
// Checked at compile time so that words() never reads past a glyph's 15 characters.
constexpr bool every_glyph_complete() {
  for (const FontGlyph& g : kFont)
    if (std::string_view(g.rows).size() != 15) return false;
  return true;
}
static_assert(every_glyph_complete(), "a font glyph is 5 rows of 3");
constexpr int kFontScale = 2;
// At kFontScale 2 a glyph is 6 pixels wide and each character advances 8, leaving a 2-pixel gap.
constexpr int kAdvance = 4 * kFontScale;   // a character and the space after it
// A glyph is 10 pixels tall here, so each caption line leaves 4 pixels under it.
constexpr int kLineHeight = 7 * kFontScale;  // a line of words and the space under it

const char* glyph_rows(char c) {
  // Lower-case letters are folded to upper case, since the font holds only capitals.
  if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  for (const FontGlyph& g : kFont)
    if (g.c == c) return g.rows;
  // '?' must stay in kFont: finding it here is what ends this recursion.
  return glyph_rows('?');
}

class Canvas {
 public:
  Canvas(int width, int height) : image_(width, height) { image_.fill(kBackground); }

  void set(int x, int y, Argb c) {
    // Clipping every pixel here lets outlines, labels and pastes run past the edges without checks
    // of their own.
    if (x >= 0 && y >= 0 && x < image_.width() && y < image_.height()) image_.set(x, y, c);
  }
  void fill(int x, int y, int w, int h, Argb c) {
    for (int yy = y; yy < y + h; ++yy)
      for (int xx = x; xx < x + w; ++xx) set(xx, yy, c);
  }
  // A ring `line` pixels wide just outside the rectangle.
  void outline(int x, int y, int w, int h, int line, Argb c) {
    fill(x - line, y - line, w + 2 * line, line, c);
    fill(x - line, y + h, w + 2 * line, line, c);
    fill(x - line, y, line, h, c);
    fill(x + w, y, line, h, c);
  }
  void words(int x, int y, std::string_view text, Argb c) {
    for (char ch : text) {
      const char* rows = glyph_rows(ch);
      for (int r = 0; r < 5; ++r)
        for (int k = 0; k < 3; ++k)
          if (rows[r * 3 + k] == '#') fill(x + k * kFontScale, y + r * kFontScale, kFontScale, kFontScale, c);
      x += kAdvance;
    }
  }
  // Words on a dark patch, for over the frame.
  void label(int x, int y, std::string_view text, Argb c) {
    // The patch reaches 2 pixels left of and above the text and 2 below its 10-pixel height; its
    // width, the advances plus 2, covers the last glyph with room to spare.
    fill(x - 2, y - 2, int(text.size()) * kAdvance + 2, 5 * kFontScale + 4, kBacking);
    words(x, y, text, c);
  }
  void paste(const ImageView& from, int x0, int y0) {
    for (int y = 0; y < from.height; ++y)
      for (int x = 0; x < from.width; ++x) set(x0 + x, y0 + y, rgb_of(from.at(x, y)) | 0xff000000u);
  }
  Image take() { return std::move(image_); }

 private:
  Image image_;
};

std::string similarity_text(double s) {
  char buf[32];
  // Three decimals, so 0.91234 is shown as 0.912.
  std::snprintf(buf, sizeof buf, "%.3f", s);
  return buf;
}

std::string point_text(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// The box and its label, drawn at (dx, dy) from frame coordinates: the label
// above the box, or below it where the picture has no room above.
void mark(Canvas& canvas, const Box& b, int dx, int dy, Argb colour, const std::string& label) {
  const int x = b.x + dx, y = b.y + dy;
  canvas.outline(x, y, b.width, b.height, kBoxLine, colour);
  // The label's top, so that its 10-pixel text ends 2 above the outline. Example: a box at y 30
  // gives 30 - 2 - 2 - 10 = 16, which fits; one at y 5 gives -9, so the label goes 4 pixels below
  // the box's outline instead.
  const int above = y - kBoxLine - 2 - 5 * kFontScale;
  canvas.label(x - kBoxLine + 2, above >= 2 ? above : y + b.height + kBoxLine + 4, label, colour);
}

}  // namespace

Image draw_search_picture(const ImageView& frame, const SearchPicture& what) {
  // An empty frame gives an empty image, and nothing is drawn.
  if (frame.empty()) return {};
  const Area& r = what.region;
  const bool has_region = r.width > 0 && r.height > 0;
  // The panel needs both a non-empty region and a colour to look through.
  const bool panel = has_region && what.seen_through.has_value();

  std::vector<std::pair<std::string, Argb>> lines;
  lines.push_back({has_region ? "REGION " + point_text(r.x, r.y) + " - " + point_text(r.x + r.width, r.y + r.height)
                              : std::string("REGION EMPTY: NOTHING SEARCHED"),
                   kRegionColour});
  if (what.found)
    lines.push_back({"FOUND AT " + point_text(what.found->x, what.found->y), kFoundColour});
  else if (what.closest)
    lines.push_back({"NOT FOUND. CLOSEST AT " + point_text(what.closest->x, what.closest->y) + ", SIMILARITY " +
                         similarity_text(what.similarity),
                     kClosestColour});
  else
    lines.push_back({"NOT FOUND, NOTHING TO COMPARE", kWords});
  if (panel)
    lines.push_back({"RIGHT: THE REGION THROUGH " + scan::format_colour_text(*what.seen_through) + ", INK WHITE",
                     kWords});

  // The content ends at the panel's right edge if there is one, else at the frame's. Example: a
  // 200-wide frame puts the panel at 8 + 200 + 8 = 216, so a 50-wide region ends at 266.
  const int content_right = panel ? panel_left(frame) + r.width : kFrameLeft + frame.width;
  const int content_bottom = kFrameTop + std::max(frame.height, panel ? r.height : 0);
  std::size_t longest = 0;
  for (const auto& line : lines) longest = std::max(longest, line.first.size());
  // Wide enough for the content and the longest caption, plus a right margin. Example: a
  // 40-character line needs 8 + 320 = 328 before that margin.
  const int width = std::max(content_right, kPictureMargin + int(longest) * kAdvance) + kPictureMargin;
  const int caption_top = content_bottom + kPictureMargin;
  const int height = caption_top + int(lines.size()) * kLineHeight + kPictureMargin;

  Canvas canvas(width, height);
  canvas.paste(frame, kFrameLeft, kFrameTop);
  // The outline lies just outside the region, so the region's own pixels stay as searched.
  if (has_region) canvas.outline(kFrameLeft + r.x, kFrameTop + r.y, r.width, r.height, kRegionLine, kRegionColour);
  if (panel) {
    const int left = panel_left(frame);
    for (int y = 0; y < r.height; ++y)
      for (int x = 0; x < r.width; ++x)
        canvas.set(left + x, kFrameTop + y, scan::matches(*what.seen_through, frame.at(r.x + x, r.y + y)) ? kInk : kNoInk);
    canvas.outline(left, kFrameTop, r.width, r.height, kRegionLine, kRegionColour);
  }
  // The same mark on the frame and, shifted by the region's place, on the panel.
  auto mark_both = [&](const Box& b, Argb colour, const std::string& label) {
    mark(canvas, b, kFrameLeft, kFrameTop, colour, label);
    // The offset maps frame coordinates onto the panel: a box at the region's corner lands at the
    // panel's corner.
    if (panel) mark(canvas, b, panel_left(frame) - r.x, kFrameTop - r.y, colour, label);
  };
  if (what.found) mark_both(*what.found, kFoundColour, "FOUND");
  else if (what.closest) mark_both(*what.closest, kClosestColour, similarity_text(what.similarity));

  for (std::size_t i = 0; i < lines.size(); ++i)
    canvas.words(kPictureMargin, caption_top + int(i) * kLineHeight, lines[i].first, lines[i].second);
  return canvas.take();
}

Box text_box(const Dictionary& d, std::string_view text, int x, int y) {
  // An entry for the whole text gives its exact size.
  if (const Glyph* g = d.find(text)) return {x, y, g->width, g->height};
  Box b{x, y, 0, 0};
  for (std::string_view c : vxmr::utf8_characters(text))
    if (const Glyph* g = d.find(c)) b.width += g->width, b.height = std::max(b.height, g->height);
  return b;
}

void mark_answer(SearchPicture& picture, std::span<const PreparedImage* const> list, const FindResult& found,
                 const NearMiss& closest) {
  auto box_of = [&](int index, int x, int y) {
    // The index picks the image in the searched list, whose size sizes the box.
    const Image& im = list[std::size_t(index)]->image;
    return Box{x, y, im.width(), im.height()};
  };
  if (found.found()) {
    picture.found = box_of(found.index, found.x, found.y);
  } else if (closest.index >= 0) {
    picture.closest = box_of(closest.index, closest.x, closest.y);
    picture.similarity = closest.similarity;
  }
}

void mark_answer(SearchPicture& picture, const Dictionary& d, std::string_view text, const FindResult& found,
                 const TextNearMiss& closest) {
  if (found.found()) {
    picture.found = text_box(d, text, found.x, found.y);
  } else if (closest.valid) {
    picture.closest = text_box(d, closest.entry, closest.x, closest.y);
    picture.similarity = closest.similarity;
  }
}

}  // namespace vxmr::scan
