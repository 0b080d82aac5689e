/*
 * Splits a raw header block into lines, keeps each "Set-Cookie:" line in any letter case, and
 * returns its name and value after the prefix and leading blanks.
 */
#include "web/cookies.h"

#include "web/ascii.h"

namespace vxmr::web {
namespace {

constexpr std::string_view kSetCookie = "Set-Cookie:";

}  // namespace

std::vector<CookieLine> cookies_in_raw_headers(std::string_view raw) {
  // With no zero byte, find gives npos and the whole text is kept.
  raw = raw.substr(0, raw.find('\0'));
  std::vector<CookieLine> cookies;
  while (!raw.empty()) {
    const size_t end = raw.find('\n');
    std::string_view line = raw.substr(0, end);
    // The last line has no newline, so the text left becomes empty and the loop ends.
    raw = end == std::string_view::npos ? std::string_view() : raw.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    if (!starts_with_ignoring_case(line, kSetCookie)) continue;
    line.remove_prefix(kSetCookie.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos || eq == 0) continue;
    // Splits at the first "=" only, so "id=a=b; path=/" gives the name "id" and the value "a=b;
    // path=/".
    cookies.push_back({std::string(line.substr(0, eq)), std::string(line.substr(eq + 1))});
  }
  return cookies;
}

}  // namespace vxmr::web
