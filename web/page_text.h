// A response body turned into the text the rest of the program reads.
#pragma once

#include <string>
#include <string_view>

namespace vxmr::web {

// The bytes before the first zero byte (all of them when there is none),
// which the server sends as code page 936 text, converted to UTF-8. Bytes
// that are no valid code page 936 text are returned as they came: a body in
// UTF-8 then still reads right, and an ASCII body is the same either way, so
// an address in it passes on exactly, line breaks and blanks included.
std::string page_text(std::string_view body);

}  // namespace vxmr::web
