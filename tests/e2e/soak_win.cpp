// The unattended day: the real assistant, every task ticked once, against a
// practice-game day in which every happening recurs; then the game's log
// says what was offered and what was done.
//
//   e2e-soak.exe SCENARIO HOURS LOOK CLOCK_SCALE     (scripts/soak.sh runs it)
//
// LOOK is plain (Windows 7 reported, the plain references) or xp (Windows 10,
// the _xp references). Prints "measure: ..." lines at the end of the first
// hour, every six hours and at the end, for the script to read the
// assistant's memory from Linux, and two tables; exits non-zero when anything
// offered was not done, a click met a dialog that refuses clicks (later than
// one frame of the game after it opened), a window was left open, or the
// recoveries the run log tells differ from the breaks the game's log ended, or
// the record of runs (vxmr-history.csv) tells an outcome other than the run log.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "base/wide_win.h"
#include "tests/e2e/harness_win.h"

namespace {

using namespace std::chrono_literals;
using vxmr::e2e::LogEvent;

std::string read_text(const wchar_t* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Row {
  const char* what;
  long long offered, done;
};

// What the game's log says about the day.
struct Day {
  std::map<std::string, long long> counts;  // event name (and quest) -> how often
  long long blocked_clicks = 0;
  // Refused within one frame of the death: no frame the click could be
  // decided on showed the dialog yet.
  long long blocked_unseen = 0;
  std::int64_t died_at = -1;
  long long skill_points_left = 0;
  std::map<std::string, std::int64_t> open_windows;  // -> when it opened (game clock, ms)
  std::int64_t last_t = 0;
};

// `unseen_ms`: how long after a death (game clock) the game cannot yet have
// shown the revive dialog on a frame: one frame of the game, in real time.
Day read_day(const std::vector<LogEvent>& events, std::int64_t unseen_ms = 0) {
  Day d;
  for (const LogEvent& e : events) {
    d.last_t = std::max(d.last_t, e.t);
    std::string key = e.name;
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on ":" + text here.
    if (e.name == "quest_offered" || e.name == "quest_done") (key += ':') += e.field("quest");
    ++d.counts[key];
    if (e.name == "died") d.died_at = e.t;
    if (e.name == "click" && e.field("blocked") == "true") {
      if (d.died_at >= 0 && e.t - d.died_at < unseen_ms) {
        ++d.blocked_unseen;
      } else {
        ++d.blocked_clicks;
      }
    }
    if (e.name == "skills_available") d.skill_points_left = e.number("count", d.skill_points_left);
    if (e.name == "skill_upgraded") d.skill_points_left = e.number("left", d.skill_points_left);
    std::string window = e.field("window");
    if (!e.field("button").empty()) (window += ':') += e.field("button");
    if (e.name == "window_opened") d.open_windows.emplace(window, e.t);
    if (e.name == "window_closed") d.open_windows.erase(window);
  }
  return d;
}

// The pages that failed by themselves: a reload while the network is
// down shows the error page again (cause network), a part of the lost
// connection's recovery, no break of its own.
long long page_errors(const std::vector<LogEvent>& events) {
  return std::count_if(events.begin(), events.end(), vxmr::e2e::event_named("page_error", "cause", ""));
}

// The record of runs while the run goes on: its row is there already, so a
// run whose process is killed leaves it.
void print_record_under_way(const vxmr::e2e::Session& s) {
  const vxmr::e2e::RunRecords r = vxmr::e2e::read_run_records(s.dir() / L"vxmr-history.csv");
  std::printf("soak: the record of runs after the first hour: %zu row(s)%s%s\n", r.ends.size(),
              r.ends.empty() ? "" : ", the last ", r.ends.empty() ? "" : r.ends.back().c_str());
}

// What the assistant's run log and its record of runs say it did, against
// the game's log, kind by kind. Every recovery told must be one the game's
// log bears out, and the reverse: a break brought back in silence, or told
// and not made, fails. The record must tell every kind as the run log does
// (the same counts behind both: a difference is a row lost or not brought up
// to date), in one row, of the run the soak stopped by its button.
bool outcomes_agree(const vxmr::e2e::Session& s, Day& d) {
  const vxmr::e2e::RunRecords record = vxmr::e2e::read_run_records(s.dir() / L"vxmr-history.csv");
  std::printf("soak: outcomes in the assistant's run log and record of runs against the game's log\n");
  std::printf("  %-34s %8s %8s   %-24s %8s\n", "", "run log", "record", "game's log", "");
  bool ok = true;
  std::size_t recoveries = 0;
  for (const vxmr::e2e::OutcomeRow& r : vxmr::e2e::outcomes_against_game(s.dir() / L"vxmr.log", s.events())) {
    const std::uint64_t recorded = record.sum(r.heading);
    const bool same = r.told == r.happened && recorded == r.happened;
    std::printf("  %-34s %8zu %8llu   %-24s %8zu%s\n", r.outcome, r.told, static_cast<unsigned long long>(recorded),
                r.game_words, r.happened, same ? "" : "   <- differs");
    ok = ok && recorded == r.told;
    if (!vxmr::e2e::is_recovery(r)) continue;
    ok = ok && r.told == r.happened;
    recoveries += r.told;
  }
  const long long breaks = d.counts["disconnected"] + d.counts["logged_out"] + d.counts["browser_closed"] +
                           page_errors(s.events());
  std::printf("  %-34s %8zu %8s   %-24s %8lld%s\n", "recoveries in all", recoveries, "", "breaks of the session", breaks,
              static_cast<long long>(recoveries) == breaks ? "" : "   <- differs");
  ok = ok && static_cast<long long>(recoveries) == breaks;
  std::string ends;
  for (const std::string& e : record.ends) ends += " " + e;
  const bool one_row = record.read && record.ends.size() == 1 && record.ends[0] == "玩家停止";
  std::printf("  record of runs: %zu row(s), ended:%s%s\n", record.ends.size(), ends.c_str(),
              one_row ? "" : "   <- expected one row, ended 玩家停止");
  std::printf("  day line at the stop: %s\n", vxmr::e2e::has_day_line(s.dir() / L"vxmr.log") ? "yes" : "no");
  return ok && one_row;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: e2e-soak SCENARIO HOURS LOOK CLOCK_SCALE\n");
    return 2;
  }
  const double hours = _wtof(argv[2]);
  const std::wstring look = argv[3];
  const double scale = _wtof(argv[4]);
  if (!(hours > 0) || !(scale > 0) || (look != L"plain" && look != L"xp")) {
    std::fprintf(stderr, "usage: e2e-soak SCENARIO HOURS plain|xp CLOCK_SCALE\n");
    return 2;
  }
  vxmr::e2e::SessionOptions o;
  o.scenario = read_text(argv[1]);
  o.look = vxmr::narrow(look);
  o.windows_version = look == L"plain" ? L"win7" : L"win10";
  o.clock_scale = scale;
  // A browser that closes is opened again by the assistant: the game must be
  // the program it launches as its browser.
  o.game_as_browser = true;
  o.ini = {{"一键升级", "1"}, {"日常任务", "1"}, {"广寒宫寻宝", "1"}, {"升级技能", "1"}};  // 一键升级: the main quest
  vxmr::e2e::Session s(L"soak");
  if (!s.start(o)) {
    std::printf("soak: the practice game or the assistant did not start\n");
    return 1;
  }
  s.click(vxmr::app::按钮_开始任务);
  std::printf("soak: %.1f hours of game time, look %s, clock scale %g: about %.0f minutes\n", hours,
              o.look.c_str(), scale, hours * 60 * scale);
  std::fflush(stdout);

  const auto began = std::chrono::steady_clock::now();
  auto real_of = [&](double game_hours) {
    return began + std::chrono::milliseconds(static_cast<long long>(game_hours * 3600 * 1000 * scale));
  };
  std::this_thread::sleep_until(real_of(std::min(1.0, hours)));
  std::printf("measure: first hour\n");
  print_record_under_way(s);
  std::fflush(stdout);
  for (double h = 2; h < hours; h += 2) {
    std::this_thread::sleep_until(real_of(h));
    Day so_far = read_day(s.events());
    std::printf("soak: %2.0f h of game time, %lld clicks so far\n", double(so_far.last_t) / 3.6e6,
                so_far.counts["click"]);
    // Every few hours, so that memory that grows shows as a curve.
    if (int(h) % 6 == 0) std::printf("measure: %.0f h\n", h);
    std::fflush(stdout);
  }
  std::this_thread::sleep_until(real_of(hours));
  std::printf("measure: end\n");
  std::fflush(stdout);
  std::this_thread::sleep_for(1s);
  s.click(vxmr::app::按钮_开始任务);  // stop

  // The game draws a frame every 40 ms of real time.
  const auto unseen_ms = static_cast<std::int64_t>(40 / scale);
  Day d = read_day(s.events(), unseen_ms);
  const Row rows[] = {
      {"daily quests", d.counts["quest_offered:daily"], d.counts["quest_done:daily"]},
      {"main quest stretches", d.counts["quest_offered:main"], d.counts["quest_done:main"]},
      {"treasure openings", d.counts["treasure_open"], d.counts["treasure_done"]},
      {"potion prompts", d.counts["potions_low"], d.counts["potions_bought"]},
      {"deaths", d.counts["died"], d.counts["revived"]},
  };
  std::printf("soak: what the day held and what the assistant did (game time %.1f h)\n", double(d.last_t) / 3.6e6);
  std::printf("  %-22s %8s %8s\n", "", "offered", "done");
  bool ok = true;
  for (const Row& r : rows) {
    std::printf("  %-22s %8lld %8lld%s\n", r.what, r.offered, r.done, r.offered == r.done ? "" : "   <- missed");
    ok = ok && r.offered == r.done;
  }
  std::printf("  %-22s %8s %8lld   (points left %lld)%s\n", "skill upgrades", "", d.counts["skill_upgraded"],
              d.skill_points_left, d.skill_points_left == 0 ? "" : "   <- missed");
  std::printf("  ore gathered           %8lld\n", d.counts["ore_gathered"]);
  std::printf("  instances skipped      %8lld   (due while the last was unfinished)\n", d.counts["skipped"]);
  std::printf("  clicks                 %8lld   (%lld met a dialog that refuses clicks", d.counts["click"],
              d.blocked_clicks);
  if (d.blocked_unseen > 0)
    std::printf("; %lld more within a frame of the death, before any frame showed it", d.blocked_unseen);
  std::printf(")\n");
  // The stop comes in the middle of whatever the assistant does then: a
  // window its last minute opened (the skill check opens its panel every
  // cycle) is in use, not left open.
  constexpr std::int64_t kInUseMs = 60 * 1000;
  std::string left, in_use;
  std::size_t left_count = 0;
  for (const auto& [w, opened] : d.open_windows) {
    if (opened >= d.last_t - kInUseMs) {
      in_use += " " + w;
    } else {
      left += " " + w;
      ++left_count;
    }
  }
  std::printf("  windows left open      %8zu  %s%s%s\n", left_count, left.c_str(), in_use.empty() ? "" : "   (in use at the stop:",
              in_use.empty() ? "" : (in_use + ")").c_str());
  ok = ok && d.skill_points_left == 0 && d.counts["skipped"] == 0 && d.blocked_clicks == 0 && left_count == 0;
  const DWORD code = s.close_assistant(15s);
  std::printf("soak: assistant closed with exit code %lu\n", static_cast<unsigned long>(code));
  ok = outcomes_agree(s, d) && ok;
  std::printf("%s\n", ok && code == 0 ? "soak: PASS" : "soak: FAIL");
  return ok && code == 0 ? 0 : 1;
}
