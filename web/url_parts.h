// Splitting an address into what the HTTP connection needs: host, port and
// the object path asked for on that host.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vxmr::web {

struct UrlParts {
  std::string host;    // lower case, without ":port"
  std::uint16_t port;  // 0: the scheme's default port
  std::string object;  // from the first "/" after the host, query included; "/" when none
  bool secure = false; // "https://": TLS, and port 0 means 443
};

// "http://" or "https://" (any letter case) in front is optional; without
// either the address is plain HTTP. The host ends at the first "/" or "?";
// a query straight after the host is kept behind "/". Empty when the text
// holds a control character, when there is no host, or when a ":" after the
// host is not followed by a port number 1..65535 -- connecting anywhere else
// would reach the wrong server.
std::optional<UrlParts> split_url(std::string_view url);

}  // namespace vxmr::web
