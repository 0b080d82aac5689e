// The end-to-end harness: the assistant and the practice game as real
// processes under one display, the assistant driven through its own
// controls, the outcome judged by the game's log of what it received and
// what happened in its world.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/window_layout.h"
#include "tests/win/support/win_test_support.h"

namespace vxmr::e2e {

// One line of the game's log: its event name and fields as text.
struct LogEvent {
  std::int64_t t = 0;
  std::string name;
  std::map<std::string, std::string> fields;
  std::string field(const std::string& key) const;
  std::int64_t number(const std::string& key, std::int64_t fallback = -1) const;
};

std::optional<LogEvent> parse_log_line(const std::string& line);

using EventMatch = std::function<bool(const LogEvent&)>;
// Events of that name and, when key is given, with that field value.
EventMatch event_named(std::string name, std::string key = "", std::string value = "");

struct SessionOptions {
  std::string scenario;                    // the scenario text
  std::string look;                        // "" (the scenario's), "plain" or "xp"
  std::map<std::string, std::string> ini;  // settings keys (UTF-8) and values written before start
  // VXMR_CLOCK_SCALE of both programs: five times real speed keeps both
  // programs on a shared two-core machine well ahead of their timers.
  double clock_scale = 0.2;
  bool game_as_browser = false;            // the assistant opens the game as its browser
  // Where the game keeps the day in pictures (its --strip), if anywhere.
  std::filesystem::path strip;
  // The Windows version Wine reports to the assistant ("win7" gives the plain
  // image set, "win10" the _xp set). Every session writes it, so a value left
  // behind by an earlier run never decides.
  std::wstring windows_version = L"win7";
  // More of the assistant's environment (NAME=VALUE), after the session's own.
  std::vector<std::wstring> env;
};

// The image set and the matching look of the game, for tests run with both.
struct ImageSet {
  const char* name;          // "plain" or "xp"
  const wchar_t* windows;    // the Windows version that selects it
};
inline constexpr ImageSet kPlainSet{"plain", L"win7"};
inline constexpr ImageSet kXpSet{"xp", L"win10"};
inline void PrintTo(const ImageSet& set, std::ostream* out) { *out << set.name; }
// Options for a session that plays `scenario` (without its look line) in set.
SessionOptions options_for(const ImageSet& set, const std::string& scenario);

class Session {
 public:
  explicit Session(const std::wstring& name);
  ~Session();

  // Starts the game (unless the assistant opens it as its browser) and the
  // assistant; true when both windows are up and the start-up has docked
  // the browser.
  bool start(const SessionOptions& options);

  HWND assistant() const { return assistant_; }
  HANDLE assistant_process() const { return assistant_process_.process(); }
  HWND game_frame() const { return game_frame_; }
  DWORD game_pid() const;
  // Clicks a control of the assistant the way a user's click would.
  void click(app::ControlId id);
  bool checked(app::ControlId id);
  std::wstring caption(app::ControlId id);

  // The game's log so far.
  std::vector<LogEvent> events() const;
  // Waits until pred holds for some event (counting from the first) and
  // returns it.
  std::optional<LogEvent> wait_for(const EventMatch& pred, std::chrono::milliseconds deadline) const;
  std::optional<LogEvent> wait_for(const std::string& name, std::chrono::milliseconds deadline) const;
  size_t count(const EventMatch& pred) const;
  size_t count(const std::string& name) const { return count(event_named(name)); }

  // Closes the assistant's window; its exit code, or STILL_ACTIVE when it
  // did not end within the deadline.
  DWORD close_assistant(std::chrono::milliseconds deadline);
  void close_game();

  // Clicks the game has received so far.
  size_t clicks() const { return count("click"); }


  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path log_path() const { return dir_ / L"game.log"; }
  // The last lines of the run log and the game's log, for a failed test's
  // message: a run under CI leaves nothing else behind to tell what happened.
  std::string log_tails() const;

 private:
  std::filesystem::path dir_;
  wintest::Child game_, assistant_process_;
  HWND assistant_ = nullptr, game_frame_ = nullptr;
};

// What the assistant's run log says it did, beside what the game's log says
// happened: one row per kind of outcome.
struct OutcomeRow {
  const char* outcome;      // the run log's words ("outcome: <outcome> ...")
  const char* heading;      // its column in the record of runs
  EventMatch game_event;    // what answers it in the game's log
  const char* game_words;   // that event, for a report
  std::size_t told = 0, happened = 0;
};
// The run log of a session (vxmr.log in its folder) read back: each kind's
// lines counted against the game's events.
std::vector<OutcomeRow> outcomes_against_game(const std::filesystem::path& run_log, const std::vector<LogEvent>& events);
// Whether the run log holds a line of the day's counts ("day: ...").
bool has_day_line(const std::filesystem::path& run_log);
// How many it holds: the hourly ones and the one at the stop.
int day_lines(const std::filesystem::path& run_log);
// A row of outcomes_against_game that tells a broken session brought back.
bool is_recovery(const OutcomeRow& row);

// The record of runs (vxmr-history.csv) read back: how each row's run ended,
// in order, and each column of counts added up over the rows, by heading.
struct RunRecords {
  bool read = false;  // the file was there, with its header
  std::vector<std::string> ends;
  std::map<std::string, std::uint64_t> sums;
  std::uint64_t sum(const char* heading) const;
};
RunRecords read_run_records(const std::filesystem::path& csv);

// The screen, as a BMP file (for the demo's screenshot).
bool save_screenshot(const std::filesystem::path& bmp);

}  // namespace vxmr::e2e
