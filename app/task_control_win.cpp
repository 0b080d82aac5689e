// The start/stop button: starting binds the game and starts the workers,
// stopping ends them; the caption mirrors the state.
#include <windows.h>

#include "app/shell_win.h"
#include "app/wide_win.h"
#include "engine/task_engine.h"

namespace vxmr::app {
namespace {

// Touched only on the user-interface thread.
int task_running = 0;

void set_start_caption(std::string_view caption) {
  SetWindowTextW(control(按钮_开始任务), widen(caption).c_str());
}

}  // namespace

bool tasks_running() { return task_running != 0; }

void start_tasks_from_ui() {
  engine::start_tasks();
  task_running = 1;
  set_start_caption(kStopCaption);
}

void on_start_button() {
  if (task_running == 0) {
    start_tasks_from_ui();
  } else {
    engine::stop_tasks();
    task_running = 0;
    set_start_caption(kStartCaption);
  }
}

}  // namespace vxmr::app
