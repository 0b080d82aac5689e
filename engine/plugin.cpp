#include "engine/plugin.h"

#include <optional>

#include "engine/checkpoint.h"
#include "scan/frame_hash.h"

namespace vxmr::engine {
namespace {

constexpr std::string_view kNotFound = "-1|-1|-1";

std::optional<DisplayMode> display_mode(std::string_view name) {
  if (name == "dx2") return DisplayMode::kBackground;
  if (name == "gdi") return DisplayMode::kWindowDc;
  if (name == "normal") return DisplayMode::kScreen;
  return std::nullopt;
}

// A search sees only the captured part of the window: the region in that
// part's coordinates, and a match position back in the window's.
scan::Region in_capture(const scan::Region& region, const AreaCapture& seen) {
  return scan::shift_region(region, seen.x, seen.y);
}
scan::FindResult in_window(scan::FindResult r, const AreaCapture& seen) {
  if (r.found()) {
    r.x += seen.x;
    r.y += seen.y;
  }
  return r;
}

}  // namespace

void Plugin::set_resource_path(std::string_view folder) { scanner_.set_resource_path(folder); }

bool Plugin::load_dictionary(int slot, std::string_view file) {
  return scanner_.load_dictionary(slot, file).ok();
}

WindowHandle Plugin::window_under_cursor() { return platform().window_under_cursor(); }

bool Plugin::bind_window(WindowHandle window, std::string_view display, std::string_view mouse,
                         std::string_view keypad, int mode) {
  auto d = display_mode(display);
  std::lock_guard lock(mu_);
  if (!d || mouse != "windows" || keypad != "windows" || mode != 0) {
    binding_ = {};
    return false;
  }
  binding_ = {window, *d};
  return window != 0;
}

Plugin::Binding Plugin::binding() const {
  std::lock_guard lock(mu_);
  return binding_;
}

WindowHandle Plugin::bound_window() const { return binding().window; }

bool Plugin::capture(const scan::Region& area, AreaCapture& out) const {
  const Binding b = binding();
  if (b.window == 0) return false;
  return platform().capture_area(b.window, b.display, area, out);
}

void Plugin::report(SearchCall::Kind kind, int x1, int y1, int x2, int y2, std::string_view names,
                    std::string_view colour, double similarity, int direction, const std::string& result) const {
  SearchObserver* o = observer_.load(std::memory_order_acquire);
  if (!o) return;
  o->searched({kind, x1, y1, x2, y2, std::string(names), std::string(colour), similarity, direction, result});
}

std::string Plugin::find_image(int x1, int y1, int x2, int y2, std::string_view files,
                               std::string_view delta_colour, double similarity, int direction) {
  checkpoint();
  const scan::Region region{x1, y1, x2, y2};
  AreaCapture seen;
  std::string result(kNotFound);
  if (capture(region, seen)) {
    result = scan::format_find_result(in_window(
        scanner_.find_image(seen.frame.view(), in_capture(region, seen), files, delta_colour, similarity, direction),
        seen));
  }
  report(SearchCall::Kind::kImage, x1, y1, x2, y2, files, delta_colour, similarity, direction, result);
  return result;
}

std::string Plugin::find_text(int x1, int y1, int x2, int y2, std::string_view text, std::string_view colour,
                              double similarity) {
  checkpoint();
  const scan::Region region{x1, y1, x2, y2};
  AreaCapture seen;
  std::string result(kNotFound);
  if (capture(region, seen)) {
    result = scan::format_find_result(
        in_window(scanner_.find_text(seen.frame.view(), in_capture(region, seen), text, colour, similarity), seen));
  }
  report(SearchCall::Kind::kText, x1, y1, x2, y2, text, colour, similarity, 0, result);
  return result;
}

std::optional<std::uint64_t> Plugin::frame_signature() {
  const Binding b = binding();
  scan::Image frame;
  if (b.window == 0 || !platform().capture(b.window, b.display, frame)) return std::nullopt;
  return scan::frame_hash(frame.view());
}

void Plugin::unbind_window() {
  std::lock_guard lock(mu_);
  binding_ = {};
}

void Plugin::release_plugin() {
  unbind_window();
  scanner_.cache().clear();
}

Plugin& plugin() {
  // Never destroyed: a worker left to end at its next safe point may still be
  // inside a search while the process exits.
  static Plugin* the_plugin = new Plugin;
  return *the_plugin;
}

}  // namespace vxmr::engine
