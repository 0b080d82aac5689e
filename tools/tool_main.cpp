// vxmr-tool: make and check the reference images and the text dictionary.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tool_commands.h"

int main(int argc, char** argv) {
  const std::vector<std::string> owned = vxmr::tool::program_arguments(argc, argv);
  const std::vector<std::string_view> args(owned.begin(), owned.end());
  return vxmr::tool::run_tool(args, std::cout, std::cerr);
}
