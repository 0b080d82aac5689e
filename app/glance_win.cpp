// The stop key and the tray tip's status: what a player reaches from
// outside the assistant's window, also while the browser is in front or the
// assistant is hidden in the tray.
#include <windows.h>

#include <optional>
#include <string>

#include "app/background_win.h"
#include "app/settings.h"
#include "app/shell_win.h"
#include "app/status_glance.h"
#include "base/run_log.h"
#include "base/wide_win.h"

namespace vxmr::app {

namespace {

// The key registered now, with its text as the settings file wrote it (the
// user-interface thread only).
struct Registered {
  HotKey key;
  std::string text;
};
std::optional<Registered> g_stop_key;

// The system's words for an error, in UTF-8.
std::string system_text(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string out = n && text ? narrow(std::wstring(text, n)) : std::string();
  if (text) LocalFree(text);
  return out;
}

bool register_key(HWND window, const HotKey& key) {
  const DWORD v = GetVersion();
  return RegisterHotKey(window, kStopKeyId, registration_modifiers(key.modifiers, LOBYTE(LOWORD(v)), HIBYTE(LOWORD(v))),
                        key.key) != FALSE;
}

}  // namespace

void register_stop_key(HWND window) {
  std::string text = program_settings().read(kStopKeySetting, kDefaultStopKey);
  auto key = parse_hot_key(text);
  if (!key) {
    run_log("stop key: \"" + text + "\" in vxmr.ini is no key; " + std::string(kDefaultStopKey) + " instead");
    text = std::string(kDefaultStopKey);
    key = parse_hot_key(text);
  }
  if (g_stop_key && g_stop_key->key == *key) return;  // unchanged since it was last read
  std::optional<Registered> previous = std::move(g_stop_key);
  g_stop_key.reset();
  if (previous) UnregisterHotKey(window, kStopKeyId);
  if (register_key(window, *key)) {
    g_stop_key = Registered{*key, text};
    run_log("stop key: " + text);
    return;
  }
  const DWORD error = GetLastError();
  std::string line = "stop key: " + text + " " + hot_key_refusal(error, system_text(error));
  if (previous && register_key(window, previous->key)) {
    line += "; " + previous->text + " stays the stop key";
    g_stop_key = std::move(previous);
  } else {
    line += "; going on without a stop key";
  }
  run_log(line);
}

void start_glance(HWND window) {
  register_stop_key(window);
  SetTimer(window, kStatusTimerId, 1000, nullptr);
}

void stop_glance(HWND window) {
  KillTimer(window, kStatusTimerId);
  UnregisterHotKey(window, kStopKeyId);
  g_stop_key.reset();
}

void on_stop_key() {
  if (!tasks_running()) return;
  run_log("stop key pressed: stopping the tasks");
  stop_tasks_from_ui(RunEnd::kStopKey);
  // In the background the game would stay invisible and the assistant
  // hidden: the stop brings both back, as the tray's click does.
  if (in_background()) on_tray_event(kTrayRestoreAction);
  refresh_tray_tip(main_window());
}

void on_status_timer() { refresh_tray_tip(main_window()); }

}  // namespace vxmr::app
