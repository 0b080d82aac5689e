// Start-up and shut-down of the assistant, in their fixed order.
#include <windows.h>

#include <thread>

#include "app/background_win.h"
#include "app/engine_setup.h"
#include "app/globals.h"
#include "app/run_log_file.h"
#include "app/settings.h"
#include "app/schedule_win.h"
#include "app/shell_win.h"
#include "app/task_boxes.h"
#include "app/window_layout.h"
#include "base/clock_scale.h"
#include "base/file_path.h"
#include "base/run_log.h"
#include "base/wide_win.h"
#include "engine/routines/give_ups.h"
#include "engine/screen/binding.h"
#include "engine/screen/game_view.h"
#include "engine/tasks/task_engine.h"

namespace vxmr::app {
namespace {

std::filesystem::path own_folder() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) {
      buffer.resize(n);
      break;
    }
    buffer.resize(buffer.size() * 2);  // long path: try again with room
  }
  return std::filesystem::path(buffer).parent_path();
}

LocalDateTime local_now() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

void dock_main_window(HWND window, const ScreenMetrics& m) {
  const LayoutRect r = assistant_dock_rect(m);
  MoveWindow(window, r.left, r.top, r.width, r.height, TRUE);
}

void restore_task_boxes() {
  const SettingsFile settings = program_settings();
  for (const TaskBox& b : kTaskBoxes) {
    if (b.restored && setting_is_on(settings.read(b.tick))) CheckDlgButton(main_window(), b.box, BST_CHECKED);
  }
}

bool checked(ControlId id) { return IsDlgButtonChecked(main_window(), id) == BST_CHECKED; }

// Said when a tick could not be saved: the tasks read the file, not the box.
constexpr wchar_t kSettingsRefused[] =
    L"设置未能保存：vxmr.ini 是只读的，或正被其他程序占用。这一项的勾选不会生效，请稍后再点一次。";

void on_task_box_clicked(ControlId box) {
  bool refused = false;
  const SettingWriter write = [&](std::string_view key, std::string_view value) {
    if (!write_setting(key, value)) refused = true;
  };
  if (auto key = own_key_of(box)) {
    apply_own_key_rule(*key, checked(box), write);
    // The box shows what the file says, which is what the tasks will do.
    if (refused) CheckDlgButton(main_window(), box, setting_is_on(read_setting(*key)) ? BST_CHECKED : BST_UNCHECKED);
  } else if (has_shared_key(box)) {
    apply_shared_key_rule(checked(box), checked(选择框_一键50级), checked(选择框_主线任务), write);
  }
  if (refused) MessageBoxW(main_window(), kSettingsRefused, widen(kWindowTitle).c_str(), MB_OK | MB_ICONWARNING);
}

// The game view lets go of the game window and the reference images; the
// program's folder stays known, since a worker left to end on its own may
// still read the settings while the process exits.
void exit_cleanup() {
  engine::game_view().release();
  run_log("program ends");
  close_run_log();
}

constexpr const char* kProgramVersion = VXMR_VERSION;

// Set on the window's thread once the start-up's slow steps are done.
bool g_startup_done = false;

// The program's role in the run log, on the user-interface thread.
constexpr const char* kWindowRole = "窗口";

void log_start_facts(const ScreenMetrics& m) {
  const DWORD version = GetVersion();
  run_log(std::string("vxmr ") + kProgramVersion + " started in " + utf8_of(program_dir()));
  run_log("Windows " + std::to_string(LOBYTE(LOWORD(version))) + "." + std::to_string(HIBYTE(LOWORD(version))) +
          " (build " + std::to_string(version < 0x80000000 ? HIWORD(version) : 0) + "): the " +
          (engine::uses_plain_set(os_version_code) ? "plain" : "_xp") + " image set");
  run_log("screen " + std::to_string(m.screen_width) + "x" + std::to_string(m.screen_height) + ", task bar " +
          std::to_string(m.taskbar_height) + " px");
}

}  // namespace

int classify_os_version() { return classify_os_version(static_cast<std::uint32_t>(GetVersion())); }

int get_taskbar_height(int screen_height) {
  RECT work{0, 0, 0, 0};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return taskbar_height_from(screen_height, work.bottom);
}

void place_browser() { engine::place_browser(browser_window, browser_place(screen_metrics())); }

void on_window_created(HWND window) {
  // Where the program lives: every file is addressed from here.
  set_program_dir(own_folder());
  // What the program does goes to vxmr.log beside it; without it the
  // program runs as well, only silent.
  static const RunLogRole role(kWindowRole);
  open_run_log(program_dir() / "vxmr.log");
  // What the assistant saw when it gave up, beside the log that names it.
  engine::set_give_up_pictures(program_dir() / "vxmr-shots");
  engine::set_give_up_notice([window](engine::GiveUp kind, const std::string& text) {
    post_give_up_balloon(window, kind == engine::GiveUp::kRecoveryFailed ? kTasksEndedTitle : kKeepsFailingTitle, text);
  });
  engine::set_visibility_notice([window](const std::string& text) { post_give_up_balloon(window, kGameHiddenTitle, text); });
  // The Windows version decides which image set the engine will use.
  os_version_code = classify_os_version();
  // The screen's size and the task bar's height, for the docking below.
  ScreenMetrics m = screen_metrics();
  m.screen_height = GetSystemMetrics(SM_CYSCREEN);
  m.screen_width = GetSystemMetrics(SM_CXSCREEN);
  m.taskbar_height = get_taskbar_height(m.screen_height);
  set_screen_metrics(m);
  log_start_facts(m);
  // Dock at the right screen edge, from the top down to a bottom task bar.
  dock_main_window(window, m);
  // Tick the task boxes as the settings file has them.
  restore_task_boxes();
  // The stop key and the tray tip's status.
  start_glance(window);
  // The schedule's timer and the record of runs.
  start_schedule(window);
  // Stamp the first run (once), for the start page's address.
  const std::string stamp = first_run_stamp(program_settings(), local_now());
  // The rest waits on the network and on the browser: a thread of its own
  // does it, so the window shows and answers at once. It opens the vendor's
  // start page, or the advert's, in the browser and gives the browser time
  // to come to the front; then the window thread takes the browser. Until
  // then the start button says so and start is refused.
  SetWindowTextW(control(按钮_开始任务), widen(kStartingCaption).c_str());
  SetWindowTextW(control(按钮_后台运行), widen(kStartingCaption).c_str());
  run_log("start-up: opening the start page");
  std::thread([window, stamp] {
    const RunLogRole role("启动");
    const bool started = open_start_page(stamp);
    std::this_thread::sleep_for(std::chrono::milliseconds(scaled_ms(2000)));
    PostMessageW(window, kStartupDoneMessage, started ? 1 : 0, 0);
  }).detach();
}

bool startup_done() { return g_startup_done; }

void on_startup_done(bool browser_started) {
  // The window in front now is taken for the browser, and docked; but never
  // one of ours (the player may have clicked the assistant meanwhile).
  HWND front = GetForegroundWindow();
  DWORD front_process = 0;
  if (front) GetWindowThreadProcessId(front, &front_process);
  const BrowserChoice browser =
      choose_browser(browser_started, reinterpret_cast<WindowHandle>(front), front_process == GetCurrentProcessId(),
                     reinterpret_cast<WindowHandle>(started_browser_window()));
  browser_window = browser.window;
  if (browser.window != 0) place_browser();
  // Watch for the browser being minimised (it then goes to the background).
  start_minimise_watcher(main_window());
  start_frozen_display_watcher();
  g_startup_done = true;
  if (!tasks_running()) SetWindowTextW(control(按钮_开始任务), widen(kStartCaption).c_str());
  SetWindowTextW(control(按钮_后台运行), widen(kBackgroundCaption).c_str());
  run_log("start-up: done; " + browser.said);
}

void on_window_destroyed(HWND) {
  // The workers end at their next safe point; the wait is bounded, so a
  // worker stuck on a hung game cannot keep the window from closing. A run
  // that was under way ends with the day's line. Stopped before the game is
  // let go: a worker that looked meanwhile would see no game at all.
  engine::stop_tasks();
  stop_schedule(main_window(), tasks_running());
  engine::game_view().unbind();
  stop_minimise_watcher();
  stop_frozen_display_watcher();
  stop_glance(main_window());
  remove_tray_icon(main_window());
}

void on_control_command(HWND, ControlId id, int notification) {
  switch (id) {
    case 选择框_一键50级:
    case 选择框_主线任务:
    case 选择框_日常任务:
    case 选择框_广寒宫寻宝:
    case 选择框_升级技能:
      if (notification == BN_CLICKED) on_task_box_clicked(id);
      break;
    case 按钮_开始任务:
      if (notification == BN_CLICKED) on_start_button();
      break;
    case 按钮_后台运行:
      if (notification == BN_CLICKED) on_background_button();
      break;
    case 超级链接框_新服:
      if (notification == STN_CLICKED) open_link(deployment().ad_link);
      break;
    case 超级链接框1:
      if (notification == STN_CLICKED) open_link(vendor_site_address(deployment()));
      break;
    default:
      break;
  }
}

void register_exit_cleanup() { std::atexit(exit_cleanup); }

}  // namespace vxmr::app
