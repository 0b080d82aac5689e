#include "web/page_text.h"

#include "base/text_codec.h"
#include "base/utf8.h"

namespace vxmr::web {

std::string page_text(std::string_view body) {
  body = body.substr(0, body.find('\0'));
  constexpr std::string_view kUtf8Signature = "\xEF\xBB\xBF";
  if (body.substr(0, kUtf8Signature.size()) == kUtf8Signature) {
    body.remove_prefix(kUtf8Signature.size());
    return std::string(body);
  }
  // Most UTF-8 Chinese also reads as code page 936 pairs (and would come out
  // as other characters), while code page 936 Chinese is almost never
  // well-formed UTF-8: a body that is well-formed UTF-8 is taken as such.
  if (vxmr::valid_utf8(body)) return std::string(body);
  if (auto utf8 = vxmr::cp936_to_utf8(body)) return *std::move(utf8);
  return std::string(body);
}

}  // namespace vxmr::web
