// vxmr-tool's argument parsing: any words after a command name end in a
// result or a usage error, never a crash. Only the commands that read files
// are driven (the one file they may write, --annotate's picture, is always
// picture.png in the workspace), from a folder with one small frame and one
// dictionary; the words come from the input, split at zero bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "scan/bmp.h"
#include "tools/tool_commands.h"

namespace {

const vxmr::tool::Command* command_named(std::string_view name) {
  for (const auto& c : vxmr::tool::portable_commands())
    if (name == c.name) return &c;
  return nullptr;
}

// A folder of its own, made once, with frame.bmp and dict.txt in it.
void enter_workspace() {
  static bool ready = [] {
    const auto dir = std::filesystem::temp_directory_path() / ("vxmr-tool-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    vxmr::scan::Image frame(16, 12);
    frame.fill(vxmr::scan::argb(255, 136, 136));
    (void)vxmr::scan::write_bmp_file("frame.bmp", frame.view());
    std::ofstream("dict.txt") << "vxmr-dict 1 utf-8\nentry 2 2 A\n##\n#.\n";
    return true;
  }();
  (void)ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  enter_workspace();
  static const char* const kReadOnly[] = {"find-image", "find-text", "check-dict"};
  if (size < 1) return 0;
  const vxmr::tool::Command* command = command_named(kReadOnly[data[0] % 3]);
  if (!command) return 0;
  std::vector<std::string> words;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  while (!rest.empty() && words.size() < 16) {
    const std::size_t z = rest.find('\0');
    words.emplace_back(rest.substr(0, z));
    rest = z == std::string_view::npos ? std::string_view() : rest.substr(z + 1);
  }
  for (std::size_t i = 0; i + 1 < words.size(); ++i)
    if (words[i] == "--annotate") words[i + 1] = "picture.png";  // never a name from the input
  std::vector<std::string_view> args(words.begin(), words.end());
  std::ostringstream out, err;
  const int code = command->run(args, out, err);
  if (code != vxmr::tool::kExitOk && code != vxmr::tool::kExitNotFound && code != vxmr::tool::kExitError) std::abort();
  return 0;
}
