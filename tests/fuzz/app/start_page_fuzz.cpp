// The start page from any advert body, and the address handed to the
// browser: the body is opened only when it begins with "http://", and the
// quoted address always reaches the browser as exactly one argument, the
// same text, under the rules by which Windows programs split a command line.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/start_page.h"

namespace {

// A command line split as the C runtime of Windows programs does (the rules
// CommandLineToArgvW follows for arguments after the program name).
std::vector<std::string> split_command_line(std::string_view line) {
  std::vector<std::string> args;
  std::size_t i = 0;
  for (;;) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) return args;
    std::string arg;
    bool quoted = false;
    while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
      std::size_t backslashes = 0;
      while (i < line.size() && line[i] == '\\') ++backslashes, ++i;
      if (i < line.size() && line[i] == '"') {
        arg.append(backslashes / 2, '\\');
        if (backslashes % 2) {
          arg.push_back('"');
        } else if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
          arg.push_back('"');  // "" inside quotes: a quote, and still quoted
          ++i;
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        arg.append(backslashes, '\\');
        if (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) arg.push_back(line[i++]);
      }
    }
    args.push_back(arg);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const std::string vendor = vxmr::app::vendor_address("vendor.test", "1700000000");
  const std::string page = vxmr::app::choose_start_page(body, vendor);
  if (page != (body.substr(0, 7) == "http://" ? std::string(body) : vendor)) std::abort();

  if (body.find('\0') != std::string_view::npos) return 0;  // no command line holds one
  const auto args = split_command_line(vxmr::app::quote_argument(body));
  if (args.size() != 1 || args[0] != body) std::abort();
  return 0;
}
