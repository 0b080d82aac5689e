// UTF-8 text <-> filesystem paths. The program passes names as UTF-8; on
// Windows a path built from a plain std::string would be read in the ANSI code
// page instead, so every conversion goes through char8_t.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vxmr {

inline std::filesystem::path utf8_path(std::string_view s) {
  return std::filesystem::path(std::u8string(s.begin(), s.end()));
}

inline std::string utf8_of(const std::filesystem::path& p) {
  const std::u8string u = p.u8string();
  return std::string(u.begin(), u.end());
}

}  // namespace vxmr
