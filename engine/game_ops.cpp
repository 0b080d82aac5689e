#include "engine/game_ops.h"

#include "engine/input.h"
#include "engine/plugin.h"
#include "engine/redraw.h"

namespace vxmr::engine {

std::string find_image_in(const scan::Region& r, std::string_view files, std::string_view delta_colour) {
  return plugin().find_image(r.x1, r.y1, r.x2, r.y2, files, delta_colour, kSimilarity, kDirection);
}

std::string find_text_in(const scan::Region& r, std::string_view text, std::string_view colour) {
  return plugin().find_text(r.x1, r.y1, r.x2, r.y2, text, colour, kSimilarity);
}

std::optional<Point> click_found(std::string_view find_result, int dx, int dy) {
  auto p = found_point(find_result);
  if (!p) return p;
  const auto before = plugin().frame_signature();
  click_at(game_window, p->x + dx, p->y + dy);
  wait_for_redraw(before);
  return p;
}

}  // namespace vxmr::engine
