// setting_to_int over any text: the integer every reader of the settings
// gets, saturating instead of wrapping, so that no value other than "1"
// (after blanks and a sign) ever counts as on.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/settings.h"

namespace {

// The same rule written the slow way.
long long reference(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  long long v = 0;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
    v = v * 10 + (t[i] - '0');
    if (v > INT_MAX) return negative ? INT_MIN : INT_MAX;
  }
  return negative ? -v : v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int got = vxmr::app::setting_to_int(text);
  if (got != reference(text)) std::abort();
  if (vxmr::app::setting_is_on(text) != (got == 1)) std::abort();
  return 0;
}
