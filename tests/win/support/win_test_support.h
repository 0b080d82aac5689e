// Shared pieces of the Win32 tests: starting the program under test in a
// folder of its own, waiting with deadlines, reading windows back.
#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace vxmr::wintest {

// build/<preset>/bin: the programs and their data, next to the tests' folder.
std::filesystem::path bin_dir();

// A fresh, empty folder under the temporary folder.
std::filesystem::path fresh_dir(const std::wstring& name);

// Polls cond every 20 ms (pumping this thread's messages) until it holds or
// the deadline passes. True when it held.
bool wait_until(const std::function<bool()>& cond, std::chrono::milliseconds deadline);

// Whether `call`, run on a thread of its own, comes back by itself while
// something that could hold it (a hung window, a busy thread, a server that
// never answers) still holds; the caller ends the hold afterwards. Only when
// the call is not back within testing::kEventBound (a broken build, never a
// slow machine) is `release` called, to free it so that the test can end.
bool returns_while_held(const std::function<void()>& call, const std::function<void()>& release);

// A child process, ended (if still running) and closed on destruction.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child();

  // Starts exe with the given command-line tail, in its own folder, with the
  // extra environment variables (NAME=VALUE) added to ours.
  bool start(const std::filesystem::path& exe, const std::wstring& args = L"",
             const std::vector<std::wstring>& env = {});
  // Exit code once it has ended within the deadline, else STILL_ACTIVE.
  DWORD wait_exit(std::chrono::milliseconds deadline);
  DWORD pid() const { return pi_.dwProcessId; }
  HANDLE process() const { return pi_.hProcess; }

 private:
  PROCESS_INFORMATION pi_{};
};

// The first visible-or-not top-level window of process pid whose title is
// title (empty: any title).
HWND find_top_window(DWORD pid, const std::wstring& title);

std::wstring window_text(HWND w);
std::wstring class_name(HWND w);
RECT window_rect(HWND w);
// A child's rectangle in its parent's client coordinates.
RECT rect_in_parent(HWND child);

std::string read_file(const std::filesystem::path& p);
void write_file(const std::filesystem::path& p, const std::string& bytes);

}  // namespace vxmr::wintest
