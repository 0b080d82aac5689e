// The start/stop button: starting binds the game and starts the workers,
// stopping ends them; the caption mirrors the state.
#include <windows.h>

#include "app/engine_setup.h"
#include "app/schedule_win.h"
#include "app/shell_win.h"
#include "app/settings.h"
#include "base/run_log.h"
#include "base/wide_win.h"
#include "engine/tasks/task_engine.h"

namespace vxmr::app {
namespace {

// Touched only on the user-interface thread.
bool task_running = false;

void set_start_caption(std::string_view caption) {
  SetWindowTextW(control(按钮_开始任务), widen(caption).c_str());
}

}  // namespace

bool tasks_running() { return task_running; }

void start_tasks_from_ui() {
  // Until the start-up has opened the start page and taken the browser,
  // there is nothing to bind: the button says so and nothing starts.
  if (!startup_done()) {
    run_log("start refused: the start-up has not taken the browser yet");
    return;
  }
  // An edit of the stop key in vxmr.ini takes effect at the next start.
  register_stop_key(main_window());
  engine::EngineConfig config = engine_config();
  // A recovery of the game opens the start page again, as the start-up did
  // (which stamped the first run).
  config.reopen_browser = [stamp = program_settings().read(setting_key::kInstallTime)] { return open_start_page(stamp); };
  config.tasks_ended = [window = main_window()] { PostMessageW(window, kTasksEndedMessage, 0, 0); };
  config.browser_reopened = [window = main_window()](WindowHandle browser) {
    PostMessageW(window, kBrowserReopenedMessage, static_cast<WPARAM>(browser), 0);
  };
  // Where no game was found, the browser known before stays the one to dock.
  if (const auto browser = engine::start_tasks(std::move(config))) browser_window = *browser;
  task_running = true;
  set_start_caption(kStopCaption);
  on_run_started();
}

void stop_tasks_from_ui(RunEnd how) {
  engine::stop_tasks();
  place_browser();
  task_running = false;
  set_start_caption(kStartCaption);
  on_run_ended(how);
}

void on_start_button() {
  if (!task_running) {
    start_tasks_from_ui();
  } else {
    stop_tasks_from_ui();
  }
}

}  // namespace vxmr::app
