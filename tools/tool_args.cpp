/*
 * Parses command-line values strictly: a string is accepted only when the whole of it is a valid
 * value, and otherwise the result is nullopt, so "12px" or " 3" is refused rather than read as 12
 * or 3.
 */
#include "tools/tool_args.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace vxmr::tool {

std::optional<int> parse_int(std::string_view s) {
  int v = 0;
  const char* end = s.data() + s.size();
  auto r = std::from_chars(s.data(), end, v);
  if (s.empty() || r.ec != std::errc() || r.ptr != end) return std::nullopt;
  return v;
}

// strtod needs a terminated string, hence the copy; longer than 64 characters, trailing text,
// infinity or NaN are refused.
std::optional<double> parse_double(std::string_view s) {
  if (s.empty() || s.size() > 64) return std::nullopt;
  const std::string copy(s);
  char* end = nullptr;
  const double v = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<scan::Region> parse_region(std::string_view x1, std::string_view y1, std::string_view x2,
                                         std::string_view y2) {
  auto a = parse_int(x1), b = parse_int(y1), c = parse_int(x2), d = parse_int(y2);
  if (!a || !b || !c || !d) return std::nullopt;
  return scan::Region{*a, *b, *c, *d};
}

}  // namespace vxmr::tool
