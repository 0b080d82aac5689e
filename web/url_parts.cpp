/*
 * Checks the address text, strips an optional scheme, then cuts it at the first "/" or "?" into an
 * authority and the rest. The authority yields a lower-case host and, after a colon, a port. The
 * rest becomes the object, always starting with "/".
 */
#include "web/url_parts.h"

#include <algorithm>

#include "web/ascii.h"

namespace vxmr::web {
namespace {

constexpr std::string_view kScheme = "http://";
constexpr std::string_view kSecureScheme = "https://";
constexpr unsigned kMaxPort = 65535;

// Taking at most five digits keeps the value under 100000 before the range test: "65536" gives
// 65536 and fails, and "0" fails too.
std::optional<std::uint16_t> parse_port(std::string_view digits) {
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  unsigned value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + unsigned(c - '0');
  }
  if (value == 0 || value > kMaxPort) return std::nullopt;
  return std::uint16_t(value);
}

}  // namespace

std::optional<UrlParts> split_url(std::string_view url) {
  // A line break would end the request line early and reappear in the
  // Referer line: such a text is no address.
  for (char c : url) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
  }
  const bool secure = starts_with_ignoring_case(url, kSecureScheme);
  if (secure) url.remove_prefix(kSecureScheme.size());
  if (!secure && starts_with_ignoring_case(url, kScheme)) url.remove_prefix(kScheme.size());

  // When neither character occurs, find_first_of gives npos, and min turns that into the whole
  // text.
  const size_t host_end = std::min(url.find_first_of("/?"), url.size());
  std::string_view authority = url.substr(0, host_end);
  std::string_view rest = url.substr(host_end);

  UrlParts parts{};
  parts.secure = secure;
  // A second colon stays in the port text, so "host:80:90" fails.
  const size_t colon = authority.find(':');
  if (colon != std::string_view::npos) {
    auto port = parse_port(authority.substr(colon + 1));
    if (!port) return std::nullopt;
    parts.port = *port;
    authority = authority.substr(0, colon);
  }
  if (authority.empty()) return std::nullopt;

  parts.host.reserve(authority.size());
  for (char c : authority) parts.host.push_back(ascii_lower(c));

  // Example: "a.com?x=1" leaves rest "?x=1", so the object becomes "/?x=1".
  if (rest.empty() || rest.front() != '/') parts.object.push_back('/');
  parts.object.append(rest);
  return parts;
}

}  // namespace vxmr::web
