// Colour texts: accepted only in the strict form, and then they format back
// to an equal text (up to the case of hex digits).
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "scan/colour_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vxmr::scan;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto target = parse_colour_text(text);
  if (!target) return 0;
  const std::string back = format_colour_text(*target);
  if (back.size() != text.size()) std::abort();
  for (std::size_t i = 0; i < back.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != back[i]) std::abort();
  return 0;
}
