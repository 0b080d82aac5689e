// The demo: the assistant plays a short day of the practice game, driven
// through its own window like a player would, then says what happened.
//
//   e2e-demo.exe SCENARIO SECONDS SCREENSHOT.bmp [--clock-scale S] [--settings FILE] [--strip FILE.png]
//                [--run-log FILE] [--look plain|xp]
//
// With --look, the game is drawn in that look whatever the scenario says,
// and the assistant is told the Windows version whose image set matches it
// (plain: Windows 7, xp: Windows 10), as the end-to-end tests pair them.
// With --strip, the practice game keeps the day in pictures in that file: a
// small frame at each moment an activity started or ended. With --run-log,
// the assistant's own log of the day (vxmr.log) is copied there once it has
// closed, since the session's folder goes with the session.
//
// With --settings (UTF-8 lines KEY=VALUE; a file, since Wine turns a command
// line into UTF-16 by the locale's code page), those settings are written
// before start instead of the player's ticks: no box is clicked, the treasure
// hunt is not ticked when it opens, and the run lasts the whole SECONDS. This
// is the form scripts/measure-cpu.sh uses.
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/settings.h"
#include "base/wide_win.h"
#include "tests/e2e/harness_win.h"

using namespace std::chrono_literals;
using vxmr::e2e::LogEvent;
using vxmr::e2e::Session;

namespace {

std::string read_text(const wchar_t* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

int count(const std::vector<LogEvent>& events, const std::string& name, const std::string& key = "",
          const std::string& value = "") {
  return int(std::count_if(events.begin(), events.end(), vxmr::e2e::event_named(name, key, value)));
}

// Every break of the session the day held has ended: the game was back
// each time (the breaks of the game's log and their ends, sim/SCENARIOS.md).
bool breaks_over(const std::vector<LogEvent>& events) {
  return count(events, "disconnected") <= count(events, "reconnected") + count(events, "page_reloaded") &&
         count(events, "page_error", "cause", "") <= count(events, "page_reloaded") &&
         count(events, "logged_out") + count(events, "page_reloaded") + count(events, "browser_reopened") <=
             count(events, "entered");
}

}  // namespace

int usage() {
  std::fprintf(stderr,
               "usage: e2e-demo SCENARIO SECONDS SCREENSHOT.bmp [--clock-scale S] [--settings FILE] [--strip FILE.png]"
               " [--run-log FILE] [--look plain|xp]\n");
  return 2;
}

int wmain(int argc, wchar_t** argv) {
  if (argc < 4) return usage();
  const int seconds = _wtoi(argv[2]);
  vxmr::e2e::SessionOptions o;
  std::filesystem::path run_log_copy;
  o.scenario = read_text(argv[1]);
  for (int i = 4; i < argc; ++i) {
    const std::wstring flag = argv[i];
    if (i + 1 >= argc) return usage();
    const std::wstring value = argv[++i];
    if (flag == L"--clock-scale") {
      o.clock_scale = _wtof(value.c_str());
      if (!(o.clock_scale > 0)) return usage();
    } else if (flag == L"--settings") {
      std::istringstream lines(read_text(value.c_str()));
      for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0) continue;
        o.ini[line.substr(0, eq)] = line.substr(eq + 1);
      }
      if (o.ini.empty()) return usage();
    } else if (flag == L"--strip") {
      o.strip = value;
    } else if (flag == L"--run-log") {
      run_log_copy = value;
    } else if (flag == L"--look") {
      if (value != L"plain" && value != L"xp") return usage();
      o.look = vxmr::narrow(value);
      o.windows_version = value == L"plain" ? L"win7" : L"win10";
    } else {
      return usage();
    }
  }
  const bool player_ticks = o.ini.empty();
  Session s(L"demo");
  if (!s.start(o)) {
    std::fprintf(stderr, "demo: the practice game or the assistant did not start\n");
    return 1;
  }
  using namespace vxmr::app;
  if (player_ticks) {
    std::printf("demo: the assistant and the practice game are up; ticking the tasks and pressing start\n");
    for (ControlId box : {选择框_主线任务, 选择框_日常任务, 选择框_升级技能}) s.click(box);
  } else {
    std::printf("demo: the assistant and the practice game are up; pressing start\n");
  }
  s.click(按钮_开始任务);
  std::fflush(stdout);

  // The treasure hunt is one visit from the event's banner on: the player
  // ticks it when the event opens, and the running task loop takes it up.
  bool treasure_ticked = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(1s);
    if (!player_ticks) continue;
    const auto so_far = s.events();
    if (!treasure_ticked && count(so_far, "treasure_open") > 0) {
      std::printf("demo: the treasure hunt has opened; ticking it while the tasks run\n");
      std::fflush(stdout);
      s.click(选择框_广寒宫寻宝);
      treasure_ticked = true;
    }
    if (count(so_far, "treasure_done") > 0 && count(so_far, "skill_upgraded") > 0 &&
        count(so_far, "quest_done", "quest", "main") > 0 && count(so_far, "quest_done", "quest", "daily") > 1 &&
        breaks_over(so_far)) {
      break;  // the whole day is played
    }
  }
  vxmr::e2e::save_screenshot(argv[3]);
  s.click(按钮_开始任务);  // stop

  const auto events = s.events();
  std::printf("demo: what happened in the practice game\n");
  std::printf("  daily quests done     %d\n", count(events, "quest_done", "quest", "daily"));
  std::printf("  main quests done      %d (steps %d)\n", count(events, "quest_done", "quest", "main"),
              count(events, "quest_step", "quest", "main"));
  std::printf("  treasure hunts done   %d (ore gathered %d)\n", count(events, "treasure_done"),
              count(events, "ore_gathered"));
  std::printf("  potions bought        %d\n", count(events, "potions_bought"));
  std::printf("  revivals              %d of %d deaths\n", count(events, "revived"), count(events, "died"));
  std::printf("  skills upgraded       %d\n", count(events, "skill_upgraded"));
  std::printf("  lost connections      %d (reconnected %d)\n", count(events, "disconnected"),
              count(events, "reconnected"));
  std::printf("  failed pages          %d (reloaded %d)\n", count(events, "page_error", "cause", ""),
              count(events, "page_reloaded"));
  std::printf("  entry screens         %d (entered %d)\n", count(events, "logged_out"), count(events, "entered"));
  std::printf("  closed browsers       %d (reopened %d)\n", count(events, "browser_closed"),
              count(events, "browser_reopened"));
  std::printf("  clicks received       %d\n", count(events, "click"));
  const DWORD code = s.close_assistant(15s);
  std::printf("demo: assistant closed with exit code %lu\n", static_cast<unsigned long>(code));
  if (!run_log_copy.empty()) {
    std::error_code failed;
    std::filesystem::copy_file(s.dir() / L"vxmr.log", run_log_copy, std::filesystem::copy_options::overwrite_existing,
                               failed);
    if (failed) std::fprintf(stderr, "demo: the assistant's run log could not be kept: %s\n", failed.message().c_str());
  }
  return code == 0 ? 0 : 1;
}
