/*
 * Builds the frame as a list of widgets and answers the draw, hit-test and element queries from
 * that one list. Each adding method fills in one Widget and appends it to widgets_; those that
 * return a Rect return the drawn box, so callers can place the next widget beside it. stacked()
 * orders pointers by layer, and draw walks that order bottom to top, hit_test walks it top to
 * bottom, and elements checks each element against everything later in it. Pointers from stacked()
 * and hit_test point into widgets_, so any later add can invalidate them.
 */
#include "sim/ui.h"

#include <algorithm>

#include "sim/canvas.h"
#include "sim/font.h"

namespace vxmr::sim {

Rect Ui::button(Layer layer, std::string_view name, Point at, Action action) {
  const auto b = button_element(name);
  Widget w;
  w.kind = Widget::Kind::Button;
  w.layer = layer;
  // A name with no known element gets the Popup skin and shows the name itself as its caption, and
  // element stays false, so it is drawn and clickable but never reported.
  w.skin = b ? b->skin : Skin::Popup;
  w.text = b ? std::string(b->caption) : std::string(name);
  w.rect = button_rect(look_, w.skin, w.text, at);
  w.colour = caption_colour(look_, w.skin);
  w.name = std::string(name);
  w.element = b.has_value();
  // The hit box is the whole drawn box, so a click anywhere on the button goes to its action.
  w.hit = w.rect;
  w.action = action;
  widgets_.push_back(std::move(w));
  return widgets_.back().rect;
}

Rect Ui::close(Layer layer, Point at, Action action) {
  Widget w;
  w.kind = Widget::Kind::Close;
  w.layer = layer;
  w.rect = close_rect(look_, at);
  w.colour = 0xff9b7d44;
  w.name = "guanbi";
  w.element = true;
  w.hit = w.rect;
  w.action = action;
  widgets_.push_back(std::move(w));
  return widgets_.back().rect;
}

Rect Ui::icon(Layer layer, Point at, Action action) {
  Widget w;
  w.kind = Widget::Kind::Icon;
  w.layer = layer;
  w.rect = icon_rect(look_, at);
  w.name = "guanghangongxunbao";
  w.element = true;
  w.hit = w.rect;
  w.action = action;
  widgets_.push_back(std::move(w));
  return widgets_.back().rect;
}

Rect Ui::text_element(Layer layer, std::string_view name, std::string_view text, scan::Argb colour, Point at) {
  Widget w;
  w.kind = Widget::Kind::Text;
  w.layer = layer;
  w.origin = at;
  w.text = std::string(text);
  // The rect is the ink box, tighter than the layout box, while origin keeps the layout position
  // that draw uses.
  w.rect = ink_box(text, at.x, at.y, text_style(look_));
  w.colour = colour;
  w.name = std::string(name);
  w.element = true;
  widgets_.push_back(std::move(w));
  return widgets_.back().rect;
}

void Ui::label(Layer layer, std::string_view text, scan::Argb colour, Point at) {
  Widget w;
  w.kind = Widget::Kind::Label;
  w.layer = layer;
  w.origin = at;
  w.text = std::string(text);
  // A label's box is its layout width by one glyph height. It has no hit box and is not an
  // element, so clicks pass through it and it is never reported.
  w.rect = {at.x, at.y, text_width(text, text_style(look_)), kGlyphHeight};
  w.colour = colour;
  widgets_.push_back(std::move(w));
}

void Ui::panel(Layer layer, const Rect& r, std::string_view title, std::string_view name) {
  Widget w;
  w.kind = Widget::Kind::Panel;
  w.layer = layer;
  w.rect = r;
  w.text = std::string(title);
  w.name = std::string(name);
  // No action is set, so a click on the body goes to Owner::None but still stops at the panel
  // instead of reaching what lies below.
  w.hit = r;
  widgets_.push_back(std::move(w));
}

void Ui::fill(Layer layer, const Rect& r, scan::Argb colour) {
  Widget w;
  w.kind = Widget::Kind::Fill;
  w.layer = layer;
  w.rect = r;
  w.colour = colour;
  widgets_.push_back(std::move(w));
}

void Ui::shade(Layer layer, const Rect& r, int percent) {
  Widget w;
  w.kind = Widget::Kind::Shade;
  w.layer = layer;
  w.rect = r;
  w.shade = percent;
  widgets_.push_back(std::move(w));
}

void Ui::tracker_backdrop(const Rect& r) {
  const Palette& p = palette(look_);
  // A positive tracker_shade darkens what lies below, which makes a translucent backdrop; zero or
  // less draws the opaque HUD fill instead.
  if (p.tracker_shade > 0) shade(Layer::Tracker, r, p.tracker_shade);
  else fill(Layer::Tracker, r, p.hud_fill);
}

void Ui::hotspot(Layer layer, const Rect& r, std::string_view name, Action action) {
  Widget w;
  w.kind = Widget::Kind::Hotspot;
  w.layer = layer;
  w.rect = r;
  w.name = std::string(name);
  w.hit = r;
  w.action = action;
  widgets_.push_back(std::move(w));
}

std::vector<const Widget*> Ui::stacked() const {
  std::vector<const Widget*> order;
  order.reserve(widgets_.size());
  for (const Widget& w : widgets_) order.push_back(&w);
  // The sort must be stable: widgets on the same layer keep their adding order, so a widget added
  // later is drawn over an earlier one and wins the hit test.
  std::stable_sort(order.begin(), order.end(),
                   [](const Widget* a, const Widget* b) { return a->layer < b->layer; });
  return order;
}

void Ui::draw(scan::Image& image) const {
  for (const Widget* w : stacked()) {
    switch (w->kind) {
      case Widget::Kind::Button: draw_button(image, look_, w->skin, w->rect, w->text); break;
      case Widget::Kind::Close: draw_close(image, look_, w->rect); break;
      case Widget::Kind::Icon: draw_treasure_icon(image, look_, w->rect); break;
      case Widget::Kind::Text:
      case Widget::Kind::Label: draw_label(image, look_, w->origin.x, w->origin.y, w->text, w->colour); break;
      case Widget::Kind::Panel: draw_panel(image, look_, w->rect, w->text); break;
      case Widget::Kind::Fill: fill_rect(image, w->rect, w->colour); break;
      case Widget::Kind::Shade: darken_rect(image, w->rect, w->shade); break;
      // Hotspots draw nothing; they exist only for hit_test.
      case Widget::Kind::Hotspot: break;
    }
  }
}

const Widget* Ui::hit_test(Point p) const {
  const auto order = stacked();
  // Walking from the top returns the uppermost widget. Widgets with an empty hit box (fills,
  // shades, labels, text) are skipped, so clicks fall through them.
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if (!(*it)->hit.empty() && (*it)->hit.contains(p)) return *it;
  return nullptr;
}

std::vector<ElementBox> Ui::elements() const {
  std::vector<ElementBox> out;
  const auto order = stacked();
  for (std::size_t i = 0; i < order.size(); ++i) {
    const Widget* w = order[i];
    if (!w->element) continue;
    // Partly covered elements are left out: a reference cropped from them
    // would hold pixels of what covers them.
    const bool covered = std::any_of(order.begin() + std::ptrdiff_t(i) + 1, order.end(), [&](const Widget* above) {
      // Any later widget that is not a hotspot counts if its box overlaps, even when no drawn
      // pixels actually overlap.
      return above->kind != Widget::Kind::Hotspot && above->rect.intersects(w->rect);
    });
    if (covered) continue;
    // Only Text widgets are reported as text; buttons, the close button and the icon are reported
    // as images.
    const ElementKind kind = w->kind == Widget::Kind::Text ? ElementKind::Text : ElementKind::Image;
    out.push_back({w->name, reference_name(w->name, kind, look_), kind, w->rect, w->colour});
  }
  return out;
}

}  // namespace vxmr::sim
