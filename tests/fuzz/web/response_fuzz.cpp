// Raw response headers and bodies of any shape: every cookie found has a
// name, and neither part runs past its line; page text has no zero byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "web/cookies.h"
#include "web/page_text.h"

using namespace vxmr::web;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  const std::string_view text = input.substr(0, input.find('\0'));
  size_t lines = 1;
  for (char c : text) lines += c == '\n';
  const auto cookies = cookies_in_raw_headers(input);
  check(cookies.size() <= lines);
  for (const CookieLine& c : cookies) {
    check(!c.name.empty());
    check(c.name.find('=') == std::string::npos);
    check((c.name + c.value).find_first_of(std::string_view("\n\0", 2)) == std::string::npos);
    check(text.find(c.name + "=" + c.value) != std::string_view::npos);
  }

  const std::string page = page_text(input);
  check(page.find('\0') == std::string::npos);
  check(page.size() >= text.size());  // UTF-8 is never shorter than code page 936
  return 0;
}
