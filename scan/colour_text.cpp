/*
 * Turns "RRGGBB-DDDDDD" texts into a ColourTarget and back; the length and dash position are
 * checked before either half is read, so parse_hex6 always gets exactly six characters.
 */
#include "scan/colour_text.h"

#include <cstdio>

namespace vxmr::scan {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<Argb> parse_hex6(std::string_view s) {
  Argb v = 0;
  for (char c : s) {
    int d = hex_digit(c);
    if (d < 0) return std::nullopt;
    v = (v << 4) | Argb(d);
  }
  return v;
}

}  // namespace

std::optional<ColourTarget> parse_colour_text(std::string_view text) {
  constexpr std::size_t kDigits = 6;
  // For example "9b7d44-101010" passes: 13 characters with '-' at index 6. "9b7d4-1010100" is also
  // 13 long but fails the dash test.
  if (text.size() != 2 * kDigits + 1 || text[kDigits] != '-') return std::nullopt;
  auto colour = parse_hex6(text.substr(0, kDigits));
  auto tolerance = parse_hex6(text.substr(kDigits + 1));
  if (!colour || !tolerance) return std::nullopt;
  return ColourTarget{*colour, *tolerance};
}

std::string format_colour_text(const ColourTarget& target) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%06x-%06x", unsigned(rgb_of(target.colour)), unsigned(rgb_of(target.tolerance)));
  return buf;
}

}  // namespace vxmr::scan
