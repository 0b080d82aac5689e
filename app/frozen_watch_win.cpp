// The frozen-display watcher's thread (frozen_watch.h) over the main window
// and the capture's copies.
#include <windows.h>

#include <memory>

#include "app/frozen_watch.h"
#include "app/run_log_file.h"
#include "app/shell_win.h"
#include "base/run_log.h"
#include "engine/core/clock.h"
#include "engine/core/worker.h"
#include "capture/capture_win.h"

namespace vxmr::app {
namespace {

std::unique_ptr<engine::Worker> g_frozen_watcher;

// The exit code of a process ended by the watcher.
constexpr UINT kFrozenExitCode = 3;

bool main_window_answers() {
  DWORD_PTR ignored = 0;
  return SendMessageTimeoutW(main_window(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, kFrozenCheckMs,
                             &ignored) != 0;
}

[[noreturn]] void end_frozen_process() {
  run_log("the display stopped answering: copies of the screen hang and the window has not answered for " +
          std::to_string(kFrozenForMs / 1000) + " s; the assistant ends (start it again to go on)");
  close_run_log();  // the line reaches the file before the process goes
  // ExitProcess would run the display driver's own clean-up, which waits on
  // the same deadlock.
  TerminateProcess(GetCurrentProcess(), kFrozenExitCode);
  for (;;) Sleep(INFINITE);
}

}  // namespace

void start_frozen_display_watcher() {
  g_frozen_watcher = std::make_unique<engine::Worker>([] {
    watch_for_frozen_display(capture::copies_hang, main_window_answers,
                             [] { return std::int64_t(GetTickCount64()); }, end_frozen_process,
                             [] { engine::pause_ms(kFrozenCheckMs); });
  }, "显示监视");
}

void stop_frozen_display_watcher() {
  if (g_frozen_watcher) g_frozen_watcher->stop_and_wait(engine::kStopBound);
  g_frozen_watcher.reset();
}

}  // namespace vxmr::app
