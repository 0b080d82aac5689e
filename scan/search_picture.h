// A picture that explains a search: the frame with the searched region
// outlined, the match or the closest position with its similarity, and, for a
// search that looks through a colour, the region as the search sees it (ink
// white, the rest black) beside the frame; below them, the same in words.
// vxmr-tool's find commands write it with --annotate.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "scan/colour_text.h"
#include "scan/dictionary.h"
#include "scan/image.h"
#include "scan/image_search.h"
#include "scan/search_types.h"
#include "scan/text_search.h"

namespace vxmr::scan {

// A rectangle in frame pixels.
struct Box {
  int x = 0, y = 0, width = 0, height = 0;
};

struct SearchPicture {
  Area region;                                // as searched (clipped to the frame)
  std::optional<Box> found;                         // what the search found, or
  std::optional<Box> closest;                       // the closest position,
  double similarity = 0;                            // and how similar it is
  std::optional<ColourTarget> seen_through;  // the colour a text or delta search looks through
};

// Outlines are drawn just outside what they mark, so the pixels inside stay
// as the search saw them; the margin leaves room for them at the frame's edge.
inline constexpr int kPictureMargin = 8;
// The frame's top-left in the picture; the region as seen through the colour
// starts kPictureMargin right of the frame, at the same height.
inline constexpr int kFrameLeft = kPictureMargin, kFrameTop = kPictureMargin;
inline int panel_left(const ImageView& frame) { return kFrameLeft + frame.width + kPictureMargin; }

inline constexpr Argb kRegionColour = argb(0xff, 0xd8, 0x00);   // yellow
inline constexpr Argb kFoundColour = argb(0x00, 0xe0, 0x40);    // green
inline constexpr Argb kClosestColour = argb(0xff, 0x00, 0xff);  // magenta: rare in the game
inline constexpr int kRegionLine = 1;  // outline widths
inline constexpr int kBoxLine = 2;

Image draw_search_picture(const ImageView& frame, const SearchPicture& what);

// The box a found text covers: its own entry's, or, for a text composed of
// single characters, as wide as the characters together and as tall as the
// tallest (the gaps between them are not known here, so it may fall short).
Box text_box(const Dictionary& d, std::string_view text, int x, int y);

// A search's answer marked on its picture: the box of what it found, or,
// where it found nothing, the box of the closest position with its
// similarity (nothing where no position fits). A found text's box is the
// whole text's; a near miss's is the entry it measured (for a text composed
// of characters, its first character), which the similarity is of.
void mark_answer(SearchPicture& picture, std::span<const PreparedImage* const> list, const FindResult& found,
                 const NearMiss& closest);
void mark_answer(SearchPicture& picture, const Dictionary& d, std::string_view text, const FindResult& found,
                 const TextNearMiss& closest);

}  // namespace vxmr::scan
