// vxmr.exe: the assistant for Vexmoor.
#include <windows.h>

#include "app/shell_win.h"

namespace vxmr::app {
void register_exit_cleanup();
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // Registered before run_program, so it is in place before the window and its threads start.
  vxmr::app::register_exit_cleanup();
  return vxmr::app::run_program(instance);
}
