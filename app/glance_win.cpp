// The stop key and the tray tip's status: what a player reaches from
// outside the assistant's window, also while the browser is in front or the
// assistant is hidden in the tray.
#include <windows.h>

#include <string>

#include "app/background_win.h"
#include "app/settings.h"
#include "app/shell_win.h"
#include "app/status_glance.h"
#include "base/run_log.h"

namespace vxmr::app {

void start_glance(HWND window) {
  std::string text = program_settings().read(kStopKeySetting, kDefaultStopKey);
  auto key = parse_hot_key(text);
  if (!key) {
    run_log("stop key: \"" + text + "\" in vxmr.ini is no key; " + std::string(kDefaultStopKey) + " instead");
    text = std::string(kDefaultStopKey);
    key = parse_hot_key(text);
  }
  // MOD_NOREPEAT: a key held down stops once.
  if (RegisterHotKey(window, kStopKeyId, key->modifiers | MOD_NOREPEAT, key->key)) {
    run_log("stop key: " + text);
  } else {
    run_log("stop key: " + text + " is taken by another program; going on without a stop key");
  }
  SetTimer(window, kStatusTimerId, 1000, nullptr);
}

void stop_glance(HWND window) {
  KillTimer(window, kStatusTimerId);
  UnregisterHotKey(window, kStopKeyId);
}

void on_stop_key() {
  if (!tasks_running()) return;
  run_log("stop key pressed: stopping the tasks");
  stop_tasks_from_ui();
  refresh_tray_tip(main_window());
}

void on_status_timer() { refresh_tray_tip(main_window()); }

}  // namespace vxmr::app
