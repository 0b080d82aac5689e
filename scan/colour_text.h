// Colour texts: "RRGGBB-DDDDDD", a colour and a per-channel tolerance.
//
// The game's routines describe what they look for as such texts
// ("ff8888-000000": pure ff8888; "9b7d44-101010": within 16 of 9b7d44 in each
// channel). Parsing is strict: exactly six hex digits, '-', six hex digits,
// either case, nothing else. A text that does not parse finds nothing, so a
// typo in a routine shows up as a step that never fires rather than as a
// search for some accidental colour.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "scan/image.h"

namespace vxmr::scan {

struct ColourTarget {
  Argb colour = 0;     // 0x00RRGGBB
  Argb tolerance = 0;  // 0x00RRGGBB, each byte the allowed difference of that channel

  bool operator==(const ColourTarget&) const = default;
};

std::optional<ColourTarget> parse_colour_text(std::string_view text);
std::string format_colour_text(const ColourTarget& target);

// True when every channel of p differs from c by at most that channel of tol.
// Alpha is ignored: captures and BMP files disagree about what it holds.
constexpr bool channels_within(Argb p, Argb c, Argb tol) {
  auto close = [](int a, int b, int t) { return (a > b ? a - b : b - a) <= t; };
  return close(red_of(p), red_of(c), red_of(tol)) && close(green_of(p), green_of(c), green_of(tol)) &&
         close(blue_of(p), blue_of(c), blue_of(tol));
}

inline bool matches(const ColourTarget& target, Argb p) { return channels_within(p, target.colour, target.tolerance); }

}  // namespace vxmr::scan
