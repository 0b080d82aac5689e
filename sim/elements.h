// What the assistant looks for: every element the world can show, by the
// name of its reference (BMP file stem, or dictionary text for texts), so
// that tests and tools can crop references from frames.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "scan/image.h"
#include "sim/geometry.h"
#include "sim/look.h"

namespace vxmr::sim {

enum class ElementKind {
  Image,  // found by image search; crop the reference to rect
  Text,   // found by text search; rect is the tight box of the text's ink
};

struct ElementBox {
  std::string name;       // plain-set name: "renwu", "shiyong2", "guanbi", "日", "青铜矿", "推荐升级"
  std::string reference;  // this look's name: "renwu" / "renwu_xp", "日" / "日xp", "推荐升级" / "推升xp"
  ElementKind kind = ElementKind::Image;
  // Image: the whole button, border included. A reference is cut to exactly
  // this: its corners then hold the border colour, which the image search
  // takes for background, and every click point the routines use (the
  // top-left, +5/+5, +10/+5) lies inside. Text: the tight box of the ink.
  Rect rect;
  scan::Argb colour = 0;  // caption, glyph or text colour (what the searches mask); 0 for the icon
};

// Button elements: the caption and the skin each is drawn with. Text
// elements and the two captionless images (guanbi, guanghangongxunbao) are
// not in this table.
struct ButtonElement {
  std::string_view name;
  std::string_view caption;
  Skin skin;
};
std::optional<ButtonElement> button_element(std::string_view name);

// Text element colours: quest markers ff8888, the hint 00ff00, the
// completion text ffffff, each ore its own.
constexpr scan::Argb kMarkerColour = 0xffff8888;
constexpr scan::Argb kHintColour = 0xff00ff00;
constexpr scan::Argb kCompletionColour = 0xffffffff;

// The reference name of an element in a look: image stems get "_xp", texts
// their dictionary name of the xp set.
std::string reference_name(std::string_view name, ElementKind kind, Look look);

}  // namespace vxmr::sim
