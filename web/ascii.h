// Letter-case handling for the ASCII parts of HTTP (header names, schemes,
// host names). Bytes above 0x7f pass unchanged whatever the C locale says.
#pragma once

#include <algorithm>
#include <string_view>

namespace vxmr::web {

constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

inline bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

inline bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equal_ignoring_case(text.substr(0, prefix.size()), prefix);
}

inline bool contains_ignoring_case(std::string_view text, std::string_view needle) {
  return needle.empty() || std::search(text.begin(), text.end(), needle.begin(), needle.end(), [](char x, char y) {
                              return ascii_lower(x) == ascii_lower(y);
                            }) != text.end();
}

}  // namespace vxmr::web
