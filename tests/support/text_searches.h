// The game view's searches in the component's text forms, for tests that
// search a fixed region by file list and colour text: "a.bmp|b.bmp",
// "" or "RRGGBB-DDDDDD", and the answer "index|x|y" or "-1|-1|-1". The engine
// itself holds its references typed (game_screen.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/screen/game_view.h"
#include "scan/colour_text.h"
#include "scan/scanner.h"

namespace vxmr::testing {

// A malformed colour text finds nothing, and searches nothing.
inline std::string find_image(engine::GameView& view, int x1, int y1, int x2, int y2, std::string_view file_list,
                              std::string_view delta_colour, double similarity) {
  std::optional<scan::ColourTarget> colour;
  if (!delta_colour.empty() && !(colour = scan::parse_colour_text(delta_colour))) return "-1|-1|-1";
  std::vector<std::string> files;
  for (std::string_view name : scan::split_file_list(file_list)) files.emplace_back(name);
  return scan::format_find_result(
      view.locate_image(engine::SearchArea::exactly({x1, y1, x2, y2}), files, colour, similarity).result);
}

inline std::string find_text(engine::GameView& view, int x1, int y1, int x2, int y2, std::string_view text,
                             std::string_view colour_text, double similarity) {
  const auto colour = scan::parse_colour_text(colour_text);
  if (!colour) return "-1|-1|-1";
  return scan::format_find_result(
      view.locate_text(engine::SearchArea::exactly({x1, y1, x2, y2}), text, *colour, similarity).result);
}

}  // namespace vxmr::testing
