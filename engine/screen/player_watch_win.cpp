// The player's input as the system sees it: low-level mouse and keyboard
// hooks, on a thread of their own that does nothing else. The system calls a
// low-level hook for real input only as it happens (so nothing runs while the
// player is away), marks input a program injected, and gives every event the
// screen point it went to. A hook is given little time before the system
// passes the event on without it, and the whole desktop's input waits for it
// meanwhile: so the hooks live on no thread that may be busy (the window's
// runs a stop), and each does a few cheap calls and returns.
#include <windows.h>

#include <string>

#include "base/run_log.h"
#include "engine/screen/game_view.h"
#include "engine/screen/player_watch.h"

namespace vxmr::engine {
namespace {

HANDLE g_hook_thread = nullptr;
DWORD g_hook_thread_id = 0;

HWND game_window() { return reinterpret_cast<HWND>(game_view().window()); }

// The point is on the game window and nothing of another program covers it
// there (the window under it belongs to the game's browser).
bool over_game(POINT pt) {
  HWND game = game_window();
  RECT r{};
  if (!game || !GetWindowRect(game, &r) || !PtInRect(&r, pt)) return false;
  HWND under = WindowFromPoint(pt);
  return under && GetAncestor(under, GA_ROOTOWNER) == GetAncestor(game, GA_ROOTOWNER);
}

bool browser_in_front() {
  HWND game = game_window();
  HWND front = GetForegroundWindow();
  return game && front && GetAncestor(front, GA_ROOTOWNER) == GetAncestor(game, GA_ROOTOWNER);
}

InputEvent::Kind mouse_kind(WPARAM message) {
  switch (message) {
    case WM_MOUSEMOVE: return InputEvent::Kind::kMove;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: return InputEvent::Kind::kWheel;
    default: return InputEvent::Kind::kButton;
  }
}

LRESULT CALLBACK on_mouse(int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION) {
    const auto* m = reinterpret_cast<const MSLLHOOKSTRUCT*>(lp);
    InputEvent e;
    e.kind = mouse_kind(wp);
    e.injected = (m->flags & LLMHF_INJECTED) != 0;
    e.x = m->pt.x;
    e.y = m->pt.y;
    e.at_game = over_game(m->pt);
    e.at_ms = player_watch_now_ms();
    player_input(e);
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

LRESULT CALLBACK on_key(int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION) {
    const auto* k = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lp);
    InputEvent e;
    e.kind = InputEvent::Kind::kKey;
    e.injected = (k->flags & LLKHF_INJECTED) != 0;
    e.at_game = browser_in_front();
    e.at_ms = player_watch_now_ms();
    player_input(e);
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

// Sleeps in the system until input or the end of the player's time, whichever
// comes first; ends on WM_QUIT.
void serve(HANDLE ready) {
  const HMODULE self = GetModuleHandleW(nullptr);
  HHOOK mouse = SetWindowsHookExW(WH_MOUSE_LL, on_mouse, self, 0);
  HHOOK keys = SetWindowsHookExW(WH_KEYBOARD_LL, on_key, self, 0);
  if (!mouse || !keys)
    run_log("player: the system refused an input hook (error " + std::to_string(GetLastError()) +
            "); the player's input is not watched");
  MSG msg;
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue, before anyone posts to it
  SetEvent(ready);
  for (;;) {
    DWORD timeout = INFINITE;
    if (const auto deadline = player_watch_deadline()) {
      const std::int64_t left = *deadline - player_watch_now_ms();
      timeout = left <= 0 ? 0 : DWORD(left);
    }
    if (MsgWaitForMultipleObjects(0, nullptr, FALSE, timeout, QS_ALLINPUT) == WAIT_TIMEOUT) {
      player_watch_tick(player_watch_now_ms());
      continue;
    }
    bool quit = false;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {  // the hooks are called in here
      if (msg.message == WM_QUIT) quit = true;
      DispatchMessageW(&msg);
    }
    if (quit) break;
  }
  if (mouse) UnhookWindowsHookEx(mouse);
  if (keys) UnhookWindowsHookEx(keys);
}

DWORD WINAPI hook_thread(void* ready) {
  const RunLogRole role("玩家");
  serve(static_cast<HANDLE>(ready));
  return 0;
}

// How long an end waits for the hook thread: it does nothing but wait for
// input, so it leaves at once; a bound all the same, as for every thread.
constexpr DWORD kEndBoundMs = 2000;

}  // namespace

// The start and the stop call these on the window's thread only.
void begin_input_hooks() {
  if (g_hook_thread) return;
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  g_hook_thread = CreateThread(nullptr, 0, hook_thread, ready, 0, &g_hook_thread_id);
  // The hooks are in before the start moves the cursor: its parking is
  // known for its own.
  // An event the thread has not set by the bound is left to it, not closed
  // under it.
  if (!g_hook_thread || WaitForSingleObject(ready, kEndBoundMs) == WAIT_OBJECT_0) CloseHandle(ready);
}

void end_input_hooks() {
  if (!g_hook_thread) return;
  PostThreadMessageW(g_hook_thread_id, WM_QUIT, 0, 0);
  WaitForSingleObject(g_hook_thread, kEndBoundMs);
  CloseHandle(g_hook_thread);
  g_hook_thread = nullptr;
  g_hook_thread_id = 0;
}

}  // namespace vxmr::engine
