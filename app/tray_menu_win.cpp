// The tray icon's menu: what the schedule is, skipping its next run, and
// the record of runs opened in the program that opens .csv files.
#include <windows.h>
#include <shellapi.h>

#include <filesystem>
#include <string>

#include "app/deployment.h"
#include "app/globals.h"
#include "app/record_opening.h"
#include "app/schedule_win.h"
#include "base/run_log.h"
#include "base/wide_win.h"

namespace vxmr::app {

namespace {

enum MenuItem : UINT { kScheduleItem = 1, kSkipItem, kHistoryItem };

// The run log says what the system is asked to open, and when it could not.
void open_record(HWND owner, const std::filesystem::path& history) {
  const std::string program = deployment().record_program;
  const RecordOpening opening = record_opening(program, narrow(history.wstring()));
  run_log(record_opening_line(opening));
  const std::wstring file = widen(opening.file), parameters = widen(opening.parameters);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // A program named and not there is said in the run log, not in a box of the
  // system's; with none named, the system may still ask which program to use.
  info.fMask = program.empty() ? 0 : SEE_MASK_FLAG_NO_UI;
  info.hwnd = owner;
  info.lpVerb = L"open";
  info.lpFile = file.c_str();
  info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (ShellExecuteExW(&info)) return;
  const DWORD error = GetLastError();
  run_log(program.empty() ? "history: no program opens vxmr-history.csv here (error " + std::to_string(error) + ")"
                          : "history: " + program + " could not be started (error " + std::to_string(error) + ")");
}

}  // namespace

void show_tray_menu(HWND owner) {
  const TrayMenuFacts facts = tray_menu_facts();
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  AppendMenuW(menu, MF_STRING | MF_GRAYED, kScheduleItem, widen(facts.schedule).c_str());
  AppendMenuW(menu, MF_STRING | (facts.can_skip ? 0 : MF_GRAYED) | (facts.skipping ? MF_CHECKED : 0), kSkipItem,
              widen(facts.skip).c_str());
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  const std::filesystem::path history = program_dir() / std::string(kHistoryFileName);
  std::error_code ec;
  AppendMenuW(menu, MF_STRING | (std::filesystem::exists(history, ec) ? 0 : MF_GRAYED), kHistoryItem, L"打开运行记录");
  // A menu of a tray icon closes when clicked elsewhere only while its
  // owner is in front, and the message after it lets the system know.
  SetForegroundWindow(owner);
  POINT at{};
  GetCursorPos(&at);
  const UINT chosen = UINT(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, 0, owner, nullptr));
  PostMessageW(owner, WM_NULL, 0, 0);
  DestroyMenu(menu);
  if (chosen == kSkipItem) toggle_skip_next();
  if (chosen == kHistoryItem) open_record(owner, history);
}

}  // namespace vxmr::app
