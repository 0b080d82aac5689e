// The cookies a response sets, read from its raw header block.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vxmr::web {

struct CookieLine {
  std::string name;
  std::string value;  // attributes included: "abc; path=/; expires=..."
};

// One entry per "Set-Cookie:" line (name in any letter case, lines ended by
// "\r\n" or "\n"), split at the first "=" of what follows the name and its
// blanks. A line without "=", or with nothing before it, sets nothing and is
// skipped, as a browser does.
// The text ends at its first zero byte: it comes from a zero-filled buffer.
std::vector<CookieLine> cookies_in_raw_headers(std::string_view raw);

}  // namespace vxmr::web
