// Start and stop under stress: the real assistant against the practice game,
// "开始任务" and "停止任务" pressed through its window over and over while
// the routines play. After every stop: the caption says stopped and no click
// reaches the game once the stop has returned. Over the run: the slowest
// stop, and the assistant's threads, handles and memory, which must not grow.
//
//   e2e-stress.exe [CYCLES]     (default 1000; tests/stress.sh runs it)
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

#include "app/window_layout.h"
#include "base/wide_win.h"
#include "tests/e2e/harness_win.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using vxmr::e2e::Session;

struct Counts {
  DWORD threads = 0, handles = 0;
  SIZE_T private_bytes = 0;
};

Counts counts_of(HANDLE process) {
  Counts c;
  GetProcessHandleCount(process, &c.handles);
  PROCESS_MEMORY_COUNTERS_EX m{};
  if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&m), sizeof m)) c.private_bytes = m.PrivateUsage;
  const DWORD pid = GetProcessId(process);
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 t{};
  t.dwSize = sizeof t;
  for (BOOL ok = Thread32First(snap, &t); ok; ok = Thread32Next(snap, &t)) c.threads += t.th32OwnerProcessID == pid;
  CloseHandle(snap);
  return c;
}

void print(const char* when, const Counts& c) {
  std::printf("%-22s threads %lu, handles %lu, private memory %.1f MiB\n", when, c.threads, c.handles,
              double(c.private_bytes) / (1 << 20));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int cycles = argc > 1 ? std::max(1, _wtoi(argv[1])) : 1000;
  Session s(L"stress");
  vxmr::e2e::SessionOptions o;
  // Quests offered again and again, so that the routines are busy clicking
  // when the stops come.
  std::string scenario = "look plain\n";
  for (int i = 0; i < 40; ++i)
    scenario += "daily at=" + std::to_string(i * 20) + "s steps=shiyong,zhuangbei\nmain at=" + std::to_string(i * 20 + 5) +
                "s steps=wancheng,jixu\n";
  o.scenario = scenario;
  o.ini = {{"日常任务", "1"}, {"一键升级", "1"}, {"升级技能", "1"}};
  if (!s.start(o)) {
    std::printf("FAIL: the assistant and the game did not come up\n");
    return 1;
  }
  const std::wstring stop_caption = vxmr::widen(vxmr::app::kStopCaption);
  const std::wstring start_caption = vxmr::widen(vxmr::app::kStartCaption);
  std::mt19937 random(17);
  std::uniform_int_distribution<int> playing_ms(0, 300);

  long long slowest_ms = 0, total_ms = 0;
  int late_clicks = 0, wrong_captions = 0;
  Counts early{};
  for (int cycle = 1; cycle <= cycles; ++cycle) {
    s.click(vxmr::app::按钮_开始任务);
    if (s.caption(vxmr::app::按钮_开始任务) != stop_caption) ++wrong_captions;
    std::this_thread::sleep_for(std::chrono::milliseconds(playing_ms(random)));
    const auto t0 = Clock::now();
    s.click(vxmr::app::按钮_开始任务);
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t0).count();
    slowest_ms = std::max(slowest_ms, ms);
    total_ms += ms;
    if (s.caption(vxmr::app::按钮_开始任务) != start_caption) ++wrong_captions;
    if (cycle % 50 == 0 || cycle == cycles) {
      // Every click the game will ever get from before the stop has been
      // posted by now; give the game a moment to log them, then none more.
      std::this_thread::sleep_for(300ms);
      const size_t at_stop = s.clicks();
      std::this_thread::sleep_for(700ms);
      if (s.clicks() != at_stop) ++late_clicks;
    }
    if (cycle == 10) {
      early = counts_of(s.assistant_process());
      // Under Wine the system's own counts of another process are not kept;
      // tests/stress.sh reads Linux's at these marks instead.
      std::printf("measure: early\n");
      std::fflush(stdout);
      std::this_thread::sleep_for(1s);
    }
    if (cycle % 100 == 0) std::printf("cycle %d, slowest stop so far %lld ms\n", cycle, slowest_ms), std::fflush(stdout);
  }
  std::this_thread::sleep_for(3s);  // workers left to end on their own have ended
  const Counts late = counts_of(s.assistant_process());
  std::printf("measure: late\n");
  std::fflush(stdout);
  std::this_thread::sleep_for(1s);
  std::printf("stress: %d cycles of start and stop, %zu clicks reached the game\n", cycles, s.clicks());
  std::printf("stop took %.1f ms on average, %lld ms at the slowest\n", double(total_ms) / cycles, slowest_ms);
  print("after 10 cycles:", early);
  print("at the end:", late);
  const bool grew = late.threads > early.threads || late.handles > early.handles + 16 ||
                    late.private_bytes > early.private_bytes + (16u << 20);
  const bool ok = late_clicks == 0 && wrong_captions == 0 && !grew && slowest_ms < 2500;
  std::printf("%s: %d stops followed by a click, %d wrong captions, counts %s\n", ok ? "PASS" : "FAIL", late_clicks,
              wrong_captions, grew ? "grew" : "flat");
  std::printf("assistant exit code %lu\n", s.close_assistant(15s));
  return ok ? 0 : 1;
}
