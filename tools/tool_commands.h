// vxmr-tool's commands as plain functions, so that the portable ones build
// and are tested natively, and a Windows-only file can add capture and click.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scan/image.h"

namespace vxmr::tool {

using Args = std::span<const std::string_view>;

// Exit codes: 0 done (a search found its target), 1 a search found nothing,
// 2 bad arguments or a file that cannot be read or written.
constexpr int kExitOk = 0;
constexpr int kExitNotFound = 1;
constexpr int kExitError = 2;

struct Command {
  const char* name;
  const char* usage;  // arguments after the name
  const char* help;   // one line
  int (*run)(Args args, std::ostream& out, std::ostream& err);
};

// Commands on BMP files and dictionaries (every platform).
std::span<const Command> portable_commands();
// Commands that need the platform (capture, click); none natively.
std::span<const Command> platform_commands();
// A live window's frame for the find commands' --window HANDLE (background
// capture, as the assistant binds it); false with the reason on err where
// there are no windows.
bool capture_window_frame(std::string_view handle, scan::Image* frame, std::ostream& err);
// The arguments after the program name, as UTF-8 (natively argv as is; on Windows the platform
// file reads the UTF-16 command line, since argv is in the ANSI code page).
std::vector<std::string> program_arguments(int argc, char** argv);

// Finds the command by name in both lists and runs it, or prints the usage.
int run_tool(std::span<const std::string_view> argv_after_program, std::ostream& out, std::ostream& err);
void print_usage(std::ostream& os);

}  // namespace vxmr::tool
