// The start page from any advert body, and the address handed to the
// browser: the body is opened only when it begins with "http://", and the
// quoted address always reaches the browser as exactly one argument, the
// same text, under the rules by which Windows programs split a command line.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/start_page.h"
#include "tests/support/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const std::string vendor = vxmr::app::vendor_address("vendor.test", "1700000000");
  const std::string page = vxmr::app::choose_start_page(body, vendor);
  if (page != (body.substr(0, 7) == "http://" ? std::string(body) : vendor)) std::abort();

  if (body.find('\0') != std::string_view::npos) return 0;  // no command line holds one
  const auto args = vxmr::testing::split_command_line(vxmr::app::quote_argument(body));
  if (args.size() != 1 || args[0] != body) std::abort();
  return 0;
}
