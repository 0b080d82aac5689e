// Without a window system there is nothing to capture or click: the native
// build of vxmr-tool has the file commands only. The Windows build replaces
// this file with platform_commands_win.cpp.
#include "tools/tool_commands.h"

namespace vxmr::tool {

std::span<const Command> platform_commands() { return {}; }

bool capture_window_frame(std::string_view, scan::Image*, std::ostream& err) {
  err << "--window needs the Windows build of vxmr-tool\n";
  return false;
}

std::vector<std::string> program_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace vxmr::tool
