// A response body turned into the text the rest of the program reads.
#pragma once

#include <string>
#include <string_view>

namespace vxmr::web {

// The bytes before the first zero byte (all of them when there is none), as
// UTF-8: a body with a UTF-8 signature (which is dropped) or one that is
// well-formed UTF-8 as it is; otherwise code page 936 text, converted. Bytes
// that are neither are returned as they came. An ASCII body is the same
// either way, so an address in it passes on exactly, line breaks and blanks
// included.
std::string page_text(std::string_view body);

}  // namespace vxmr::web
