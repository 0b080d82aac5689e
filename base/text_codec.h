// Conversions between our UTF-8 text and the code page 936 bytes that the
// settings file holds. Always code page 936 explicitly, never the process's
// ANSI code page: an existing vxmr.ini must read the same on any Windows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vxmr {

// Empty optional when the input cannot be converted (invalid UTF-8, a
// character that code page 936 lacks, or invalid code page 936 bytes).
std::optional<std::string> utf8_to_cp936(std::string_view utf8);
std::optional<std::string> cp936_to_utf8(std::string_view cp936);

}  // namespace vxmr
