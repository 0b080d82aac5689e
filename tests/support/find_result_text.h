// The component's text answer "index|x|y" read back, for tests that compare
// what a search reported (SearchCall::result) with where things are.
#pragma once

#include <charconv>
#include <optional>
#include <string_view>

#include "engine/screen/game_screen.h"

namespace vxmr::testing {

// A point from a find result: nothing for "-1|-1|-1" (or anything that is
// not three integers), else its x and y.
inline std::optional<engine::Point> found_point(std::string_view r) {
  auto to_int = [](std::string_view s) -> std::optional<int> {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
    return v;
  };
  if (r == "-1|-1|-1") return std::nullopt;
  const std::size_t a = r.find('|');
  if (a == std::string_view::npos) return std::nullopt;
  const std::size_t b = r.find('|', a + 1);
  if (b == std::string_view::npos || r.find('|', b + 1) != std::string_view::npos) return std::nullopt;
  if (!to_int(r.substr(0, a))) return std::nullopt;
  const auto x = to_int(r.substr(a + 1, b - a - 1));
  const auto y = to_int(r.substr(b + 1));
  if (!x || !y) return std::nullopt;
  return engine::Point{*x, *y};
}

}  // namespace vxmr::testing
