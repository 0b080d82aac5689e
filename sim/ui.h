// The frame as a list of widgets, rebuilt from the world's state whenever it
// is needed: the same list is drawn, hit-tested and reported as elements, so
// what the assistant sees is always what it can click.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scan/image.h"
#include "sim/elements.h"
#include "sim/geometry.h"
#include "sim/look.h"

namespace vxmr::sim {

// Stacking order, bottom to top.
// System: what the browser or the game's connection puts over everything
// (the reconnect dialog, the entry screen, the error page).
enum class Layer { Hud, Tracker, Banner, Panel, Window, Popup, Dialog, System, Tooltip };

// Which part of the world handles a click, and its own code for what was hit.
enum class Owner { None, Quests, Treasure, Potions, Death, Skills, Session };
struct Action {
  Owner owner = Owner::None;
  int code = 0;
};

struct Widget {
  enum class Kind { Button, Close, Icon, Text, Label, Panel, Fill, Shade, Hotspot };
  Kind kind = Kind::Fill;
  Layer layer = Layer::Hud;
  Rect rect;              // what is drawn (for Text: the ink box)
  Point origin;           // Text and Label: top-left of the layout box
  std::string text;       // caption, text or panel title
  Skin skin = Skin::Popup;
  scan::Argb colour = 0;  // Text, Label, Fill
  int shade = 0;          // Shade: percent of black over what lies below
  std::string name;       // element name, or what a click on it is logged as
  bool element = false;   // reported by visible_elements()
  Rect hit;               // empty: clicks pass through
  Action action;
};

class Ui {
 public:
  explicit Ui(Look look) : look_(look) {}
  Look look() const { return look_; }

  // Element buttons by name (elements.h gives caption and skin).
  Rect button(Layer layer, std::string_view name, Point at, Action action);
  Rect close(Layer layer, Point at, Action action);
  Rect icon(Layer layer, Point at, Action action);
  // A text element in its colour; returns the ink box.
  Rect text_element(Layer layer, std::string_view name, std::string_view text, scan::Argb colour, Point at);

  void label(Layer layer, std::string_view text, scan::Argb colour, Point at);
  // A window; its body takes clicks (named `name`) so they do not fall through.
  void panel(Layer layer, const Rect& r, std::string_view title, std::string_view name);
  void fill(Layer layer, const Rect& r, scan::Argb colour);
  // Black at `percent` over what lies below: a translucent panel.
  void shade(Layer layer, const Rect& r, int percent);
  // The quest tracker's backdrop in this look (palette's tracker_shade).
  void tracker_backdrop(const Rect& r);
  void hotspot(Layer layer, const Rect& r, std::string_view name, Action action);

  const std::vector<Widget>& widgets() const { return widgets_; }

  // Drawn in layer order (then order of adding) on top of what image holds.
  void draw(scan::Image& image) const;
  // The topmost clickable widget at p, or nullptr.
  const Widget* hit_test(Point p) const;
  // Elements not covered by anything drawn above them.
  std::vector<ElementBox> elements() const;

 private:
  std::vector<const Widget*> stacked() const;

  Look look_;
  std::vector<Widget> widgets_;
};

}  // namespace vxmr::sim
