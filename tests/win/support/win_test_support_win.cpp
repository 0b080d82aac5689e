/*
 * Implements the Win32 test helpers: finding the build's bin folder from the test executable's own
 * path, making a per-run temporary folder, polling a condition while pumping messages, and owning
 * a child process. wait_until dispatches the calling thread's queued messages between polls, so
 * that thread's windows and timers keep running while a test waits on something. Child::start
 * fills pi_, which pid, process, wait_exit and the destructor then read. find_top_window hands its
 * search state to find_proc through EnumWindows' LPARAM and gets the match back in it.
 */
#include "tests/win/support/win_test_support.h"

#include <fstream>
#include <future>
#include <thread>
#include <vector>

#include "tests/support/wait_until.h"

namespace vxmr::wintest {

// Two parent_path steps climb from the executable to the build folder, then bin is appended:
// build/p/tests/t.exe gives build/p/bin.
std::filesystem::path bin_dir() {
  wchar_t path[MAX_PATH * 4];
  DWORD n = GetModuleFileNameW(nullptr, path, DWORD(std::size(path)));
  return std::filesystem::path(std::wstring(path, n)).parent_path().parent_path() / L"bin";
}

std::filesystem::path fresh_dir(const std::wstring& name) {
  // Unique per run: a program left running by an earlier, interrupted run
  // keeps its folder busy.
  auto dir = std::filesystem::temp_directory_path() /
             (L"vxmr-wintest-" + name + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
              std::to_wstring(GetTickCount()));
  // The error code makes a folder that does not exist yet harmless; create_directories without one
  // throws if the folder cannot be made.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir);
  return dir;
}

// The condition is tested once more after the deadline has passed, so a zero deadline still
// evaluates it once before returning false.
bool wait_until(const std::function<bool()>& cond, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    if (cond()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    MSG msg;
    // Every message of this thread is dispatched, for any window, before the 20 ms sleep.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool returns_while_held(const std::function<void()>& call, const std::function<void()>& release) {
  // std::launch::async puts call on a thread of its own. get() then waits for it to finish even
  // after release, and rethrows anything call threw.
  std::future<void> done = std::async(std::launch::async, call);
  const bool back = done.wait_for(testing::kEventBound) == std::future_status::ready;
  if (!back) release();
  done.get();
  return back;
}

Child::~Child() {
  if (pi_.hProcess) {
    // A zero timeout only tests whether the child is still running; a child ended here exits with
    // 99, and up to 5 s are allowed for it to go.
    if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) {
      TerminateProcess(pi_.hProcess, 99);
      WaitForSingleObject(pi_.hProcess, 5000);
    }
    CloseHandle(pi_.hProcess);
    CloseHandle(pi_.hThread);
  }
}

// With no extra variables the child inherits this environment (null block). Otherwise the block is
// each of our NUL-ended strings, then each extra one, then a final NUL that ends the block; it is
// wide text, hence CREATE_UNICODE_ENVIRONMENT.
bool Child::start(const std::filesystem::path& exe, const std::wstring& args, const std::vector<std::wstring>& env) {
  std::wstring block;
  if (!env.empty()) {
    wchar_t* ours = GetEnvironmentStringsW();
    for (const wchar_t* p = ours; *p; p += wcslen(p) + 1) block.append(p).push_back(L'\0');
    FreeEnvironmentStringsW(ours);
    for (const auto& e : env) block.append(e).push_back(L'\0');
    block.push_back(L'\0');
  }
  // The quoted path keeps an exe path with spaces as one argument; cmd.data() is passed because
  // CreateProcessW may write into its command-line buffer.
  std::wstring cmd = L"\"" + exe.wstring() + L"\"";
  if (!args.empty()) cmd += L" " + args;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  const std::wstring dir = exe.parent_path().wstring();
  return CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, env.empty() ? 0 : CREATE_UNICODE_ENVIRONMENT,
                        env.empty() ? nullptr : block.data(), dir.c_str(), &si, &pi_) != 0;
}

DWORD Child::wait_exit(std::chrono::milliseconds deadline) {
  if (!pi_.hProcess) return STILL_ACTIVE;
  // GetExitCodeProcess reports STILL_ACTIVE for a child that outlived the wait.
  WaitForSingleObject(pi_.hProcess, DWORD(deadline.count()));
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(pi_.hProcess, &code);
  return code;
}

namespace {
struct FindArgs {
  DWORD pid;
  const std::wstring* title;
  HWND found;
};
BOOL CALLBACK find_proc(HWND w, LPARAM lp) {
  auto* a = reinterpret_cast<FindArgs*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  if (pid != a->pid) return TRUE;
  if (!a->title->empty()) {
    // GetWindowText sends nothing to a top-level window of another process,
    // so a hung program cannot hold the search.
    wchar_t text[512];
    int n = GetWindowTextW(w, text, int(std::size(text)));
    // A failed or empty read gives an empty title, which never equals the non-empty one sought.
    if (std::wstring(text, size_t(n > 0 ? n : 0)) != *a->title) return TRUE;
  }
  a->found = w;
  // FALSE stops EnumWindows at the first match; TRUE above moves on to the next window.
  return FALSE;
}
}  // namespace

HWND find_top_window(DWORD pid, const std::wstring& title) {
  FindArgs a{pid, &title, nullptr};
  EnumWindows(find_proc, reinterpret_cast<LPARAM>(&a));
  return a.found;
}

std::wstring window_text(HWND w) {
  // WM_GETTEXT crosses processes (GetWindowText does not read other
  // processes' controls).
  LRESULT n = SendMessageW(w, WM_GETTEXTLENGTH, 0, 0);
  // The extra character leaves room for the NUL that WM_GETTEXT writes; resizing to the copied
  // count drops it.
  std::wstring s(size_t(n) + 1, L'\0');
  n = SendMessageW(w, WM_GETTEXT, WPARAM(s.size()), reinterpret_cast<LPARAM>(s.data()));
  s.resize(size_t(n));
  return s;
}

std::wstring class_name(HWND w) {
  wchar_t name[256];
  int n = GetClassNameW(w, name, int(std::size(name)));
  return std::wstring(name, size_t(n > 0 ? n : 0));
}

RECT window_rect(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return r;
}

RECT rect_in_parent(HWND child) {
  RECT r = window_rect(child);
  // The RECT is mapped as its two corner POINTs, from screen coordinates to the parent's client
  // area.
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return {std::istreambuf_iterator<char>(in), {}};
}

void write_file(const std::filesystem::path& p, const std::string& bytes) {
  // Binary mode writes the bytes without newline translation; trunc drops any earlier content.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

}  // namespace vxmr::wintest
