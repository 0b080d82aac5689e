#include <windows.h>
#include <shellapi.h>

#include "app/shell_win.h"
#include "base/wide_win.h"

namespace vxmr::app {

void open_link(const std::string& address) {
  // The address goes to the system's handler for web addresses as the file to
  // open, never onto a command line of ours.
  ShellExecuteW(nullptr, L"open", widen(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace vxmr::app
