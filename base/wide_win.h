// UTF-8 <-> UTF-16 for the W functions of Win32.
#pragma once

#include <string>
#include <string_view>

namespace vxmr {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

}  // namespace vxmr
