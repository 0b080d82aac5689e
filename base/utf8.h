// The little UTF-8 the dictionary needs: validation and splitting into characters.
#pragma once

#include <string_view>
#include <vector>

namespace vxmr {

// Well-formed UTF-8: shortest forms only, no surrogates, nothing above U+10FFFF.
bool valid_utf8(std::string_view s);

// The characters (code points) of s, each as its bytes; empty when s is not valid UTF-8.
std::vector<std::string_view> utf8_characters(std::string_view s);

}  // namespace vxmr
