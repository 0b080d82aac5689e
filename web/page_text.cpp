#include "web/page_text.h"

#include "app/text_codec.h"

namespace vxmr::web {

std::string page_text(std::string_view body) {
  body = body.substr(0, body.find('\0'));
  if (auto utf8 = app::cp936_to_utf8(body)) return *std::move(utf8);
  return std::string(body);
}

}  // namespace vxmr::web
