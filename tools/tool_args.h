// Strict argument parsing for vxmr-tool: a value parses whole or not at all.
#pragma once

#include <optional>
#include <string_view>

#include "scan/search_types.h"

namespace vxmr::tool {

std::optional<int> parse_int(std::string_view s);
std::optional<double> parse_double(std::string_view s);
// Four integers X1 Y1 X2 Y2.
std::optional<scan::Region> parse_region(std::string_view x1, std::string_view y1, std::string_view x2,
                                         std::string_view y2);

}  // namespace vxmr::tool
