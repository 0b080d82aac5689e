/*
 * Runs end-to-end sessions and reads back what they left behind. A Session copies the assistant
 * and the practice game into its own folder, writes the scenario and the settings, starts the game
 * (or lets the assistant start it as its browser), and waits for both windows and for start to be
 * allowed. Tests then press the assistant's controls and read the game's JSON-lines log through
 * events, wait_for and count, each of which rereads the whole file. The destructor closes the
 * assistant and then the game, clears the Wine version value and removes the folder. Free
 * functions compare the assistant's run log and run-record CSV with the game's events.
 */
#include "tests/e2e/harness_win.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/text_codec.h"
#include "base/wide_win.h"
#include "scan/bmp.h"
#include "scan/image.h"

namespace vxmr::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The game's windows are found by this title, per process in start and across the desktop when the
// assistant started the game or it was reopened.
constexpr wchar_t kGameTitle[] = L"Vexmoor 练习场";

// Default stream formatting, so 0.25 gives "0.25" and 1.0 gives "1"; the text goes into
// VXMR_CLOCK_SCALE.
std::wstring format_scale(double s) {
  std::wostringstream o;
  o << s;
  return o.str();
}

// Reads a JSON string starting at s[i] == '"'; i ends past the closing quote.
std::string read_string(const std::string& s, size_t& i) {
  std::string out;
  for (++i; i < s.size() && s[i] != '"'; ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      ++i;
      switch (s[i]) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': out += '?'; i += 4; break;  // not needed by the tests
        default: out += s[i];
      }
    } else {
      out += s[i];
    }
  }
  ++i;
  return out;
}

// Wine reads a program's Windows version from AppDefaults when it starts.
void set_windows_version(const std::wstring& version) {
  HKEY key = nullptr;
  // The key is per executable name and per user, so the value holds for every later start of
  // vxmr.exe until clear_windows_version removes it; if the key can't be opened, the version is
  // left as it was.
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\vxmr.exe", 0, nullptr, 0, KEY_SET_VALUE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return;
  }
  // The byte count includes the terminating null: "win7" is 5 wide characters, 10 bytes.
  RegSetValueExW(key, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version.c_str()),
                 DWORD((version.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

void clear_windows_version() {
  // Only the value goes; the key stays.
  RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\vxmr.exe", L"Version");
}

}  // namespace

SessionOptions options_for(const ImageSet& set, const std::string& scenario) {
  SessionOptions o;
  // The prepended "look NAME" line makes the game draw in the set's look, while the assistant is
  // told the Windows version paired with it.
  o.scenario = std::string("look ") + set.name + "\n" + scenario;
  o.windows_version = set.windows;
  return o;
}

std::string LogEvent::field(const std::string& key) const {
  auto it = fields.find(key);
  return it == fields.end() ? std::string() : it->second;
}

std::int64_t LogEvent::number(const std::string& key, std::int64_t fallback) const {
  auto it = fields.find(key);
  if (it == fields.end()) return fallback;
  try {
    // stoll reads leading digits, so "12abc" gives 12; text such as "true" or an out-of-range
    // number throws and yields the fallback.
    return std::stoll(it->second);
  } catch (...) {
    return fallback;
  }
}

std::optional<LogEvent> parse_log_line(const std::string& line) {
  // The game writes flat objects: string, integer and boolean values.
  size_t i = line.find('{');
  if (i == std::string::npos) return std::nullopt;
  ++i;
  LogEvent e;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == ',')) ++i;
    if (i >= line.size() || line[i] == '}') break;
    if (line[i] != '"') return std::nullopt;
    std::string key = read_string(line, i);
    if (i >= line.size() || line[i] != ':') return std::nullopt;
    ++i;
    std::string value;
    if (i < line.size() && line[i] == '"') {
      value = read_string(line, i);
    } else {
      // Unquoted values (integers, true, false) are kept as raw text up to the next ',' or '}';
      // with neither, end is npos, the rest of the line is taken and the loop ends.
      size_t end = line.find_first_of(",}", i);
      value = line.substr(i, end - i);
      i = end;
    }
    // "t" and "event" get their own members; every other key goes to the map, where a repeated key
    // keeps the last value.
    if (key == "t") e.t = std::stoll(value);
    else if (key == "event") e.name = value;
    else e.fields[key] = value;
  }
  // A line with no "event" key is not an event.
  if (e.name.empty()) return std::nullopt;
  return e;
}

// The folder is named after the session, e.g. "e2e-demo" for Session(L"demo").
Session::Session(const std::wstring& name) { dir_ = wintest::fresh_dir(L"e2e-" + name); }

Session::~Session() {
  // The assistant is closed before the game, and only if its process was started.
  if (assistant_process_.process()) close_assistant(5s);
  close_game();
  // Cleared here so a version chosen for this session does not carry into the next one.
  clear_windows_version();
  // VXMR_E2E_KEEP=1 keeps the folder (game log, settings) for a look afterwards.
  if (!GetEnvironmentVariableW(L"VXMR_E2E_KEEP", nullptr, 0)) {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
}

namespace {

std::string tail_of(const fs::path& path, size_t lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "---- no " + path.filename().string() + "\n";
  // A sliding window: at most `lines` lines are kept, the oldest dropped as each new one is read.
  std::deque<std::string> last;
  for (std::string line; std::getline(in, line);) {
    last.push_back(std::move(line));
    if (last.size() > lines) last.pop_front();
  }
  std::string out = "---- the last lines of " + path.filename().string() + "\n";
  for (const std::string& line : last) out += line + "\n";
  return out;
}

}  // namespace

// 40 lines of the assistant's own log, then 20 of the game's log.
std::string Session::log_tails() const { return tail_of(dir_ / L"vxmr.log", 40) + tail_of(log_path(), 20); }

DWORD Session::game_pid() const { return game_.pid(); }

bool Session::start(const SessionOptions& o) {
  const fs::path bin = wintest::bin_dir();
  // Each session runs its own copies, so settings and logs land in the session's folder.
  for (const wchar_t* f : {L"vxmr.exe", L"vexmoor-sim.exe", L"vxmr.ico"}) {
    fs::copy_file(bin / f, dir_ / f, fs::copy_options::overwrite_existing);
  }
  fs::copy(bin / L"source", dir_ / L"source", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  wintest::write_file(dir_ / L"scenario.txt", o.scenario);
  std::string ini = "[option]\r\n";
  // Keys are converted from UTF-8 to code page 936, e.g. 日常任务 is written in its GBK bytes; a key
  // that fails to convert is written unchanged, and values are never converted.
  for (const auto& [k, v] : o.ini) ini += vxmr::utf8_to_cp936(k).value_or(k) + "=" + v + "\r\n";
  wintest::write_file(dir_ / L"vxmr.ini", ini);

  // The same clock scale reaches the game and the assistant through their environments.
  const std::wstring scale = L"VXMR_CLOCK_SCALE=" + format_scale(o.clock_scale);
  std::wstring game_args = L"--scenario \"" + (dir_ / L"scenario.txt").wstring() + L"\" --log \"" +
                           log_path().wstring() + L"\"";
  if (!o.strip.empty()) game_args += L" --strip \"" + o.strip.wstring() + L"\"";
  if (!o.look.empty()) game_args += L" --look " + vxmr::widen(o.look);

  // A start that fails says at which step, with how the logs end: under CI
  // the session's folder goes with the test.
  auto failed = [&](const char* step) {
    std::printf("session start failed: %s\n%s", step, log_tails().c_str());
    return false;
  };
  std::vector<std::wstring> assistant_env = {scale, L"VXMR_VENDOR_HOST=127.0.0.1:9"};
  if (o.game_as_browser) {
    // The assistant starts the game itself, as it would start the browser;
    // the game takes its options from the environment it inherits.
    assistant_env.push_back(L"VXMR_BROWSER=" + (dir_ / L"vexmoor-sim.exe").wstring());
    assistant_env.push_back(L"VXMR_SIM_SCENARIO=" + (dir_ / L"scenario.txt").wstring());
    assistant_env.push_back(L"VXMR_SIM_LOG=" + log_path().wstring());
    if (!o.strip.empty()) assistant_env.push_back(L"VXMR_SIM_STRIP=" + o.strip.wstring());
    if (!o.look.empty()) assistant_env.push_back(L"VXMR_SIM_LOOK=" + vxmr::widen(o.look));
  } else {
    // Here the harness starts the game with command-line options, and the assistant's browser
    // points at an executable that does not exist.
    assistant_env.push_back(L"VXMR_BROWSER=no-such-browser.exe");
    if (!game_.start(dir_ / L"vexmoor-sim.exe", game_args, {scale})) return failed("the game did not start");
    if (!wintest::wait_until(
            [&] {
              game_frame_ = wintest::find_top_window(game_.pid(), kGameTitle);
              return game_frame_ && IsWindowVisible(game_frame_);
            },
            20s)) {
      return failed("the game's window did not show within 20 s");
    }
    SetForegroundWindow(game_frame_);
  }

  // The caller's extra variables come after the defaults.
  assistant_env.insert(assistant_env.end(), o.env.begin(), o.env.end());
  // Set just before the assistant starts, since Wine reads it only then.
  set_windows_version(o.windows_version);
  if (!assistant_process_.start(dir_ / L"vxmr.exe", L"", assistant_env)) return failed("the assistant did not start");
  const std::wstring title = vxmr::widen(app::kWindowTitle);
  if (!wintest::wait_until(
          [&] {
            assistant_ = wintest::find_top_window(assistant_process_.pid(), title);
            return assistant_ && IsWindowVisible(assistant_);
          },
          30s)) {
    return failed("the assistant's window did not show within 30 s");
  }
  // The window opens at once; start is allowed once the start-up has opened
  // the start page and taken the browser.
  const std::wstring ready = vxmr::widen(app::kStartCaption);
  if (!wintest::wait_until([&] { return caption(app::按钮_开始任务) == ready; }, 30s))
    return failed("start was not allowed within 30 s");
  if (o.game_as_browser) {
    // The result of this wait is not checked here; the final line decides.
    wintest::wait_until([&] { return (game_frame_ = FindWindowW(nullptr, kGameTitle)) != nullptr; }, 20s);
  }
  // When no frame was found, failed prints the step with the log tails and its false is returned.
  return game_frame_ != nullptr || failed("the game's window was not found");
}

// SendMessageW is synchronous: this returns only once the assistant's window has handled the
// click.
void Session::click(app::ControlId id) { SendMessageW(GetDlgItem(assistant_, id), BM_CLICK, 0, 0); }

bool Session::checked(app::ControlId id) {
  return SendMessageW(GetDlgItem(assistant_, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::wstring Session::caption(app::ControlId id) { return wintest::window_text(GetDlgItem(assistant_, id)); }

// The whole log is reread on each call; lines that don't parse as events are dropped.
std::vector<LogEvent> Session::events() const {
  std::vector<LogEvent> out;
  std::ifstream in(log_path(), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (auto e = parse_log_line(line)) out.push_back(std::move(*e));
  }
  return out;
}

EventMatch event_named(std::string name, std::string key, std::string value) {
  return [name = std::move(name), key = std::move(key), value = std::move(value)](const LogEvent& e) {
    // An empty key matches on name alone; otherwise a missing field reads as "", so
    // event_named("page_error", "cause", "") matches errors with no cause or an empty one.
    return e.name == name && (key.empty() || e.field(key) == value);
  };
}

// Polls by rereading the log; the first matching event in file order is returned, or nothing at
// the deadline.
std::optional<LogEvent> Session::wait_for(const EventMatch& pred, std::chrono::milliseconds deadline) const {
  std::optional<LogEvent> hit;
  wintest::wait_until(
      [&] {
        for (auto& e : events()) {
          if (pred(e)) {
            hit = e;
            return true;
          }
        }
        return false;
      },
      deadline);
  return hit;
}

std::optional<LogEvent> Session::wait_for(const std::string& name, std::chrono::milliseconds deadline) const {
  return wait_for(event_named(name), deadline);
}

size_t Session::count(const EventMatch& pred) const {
  size_t n = 0;
  // Each match adds 1, as the bool converts to 0 or 1.
  for (auto& e : events()) n += pred(e);
  return n;
}

DWORD Session::close_assistant(std::chrono::milliseconds deadline) {
  // With no window handle, nothing is posted and this only waits for the process.
  if (assistant_) PostMessageW(assistant_, WM_CLOSE, 0, 0);
  return assistant_process_.wait_exit(deadline);
}

void Session::close_game() {
  // A browser that closed and was opened again has a new frame.
  if (game_frame_ && !IsWindow(game_frame_)) game_frame_ = FindWindowW(nullptr, kGameTitle);
  if (game_frame_ && IsWindow(game_frame_)) {
    PostMessageW(game_frame_, WM_CLOSE, 0, 0);
    // Started by the assistant, the game is no child of ours: wait for its window.
    wintest::wait_until([&] { return !IsWindow(game_frame_); }, 5s);
  }
  game_.wait_exit(5s);
}

bool save_screenshot(const fs::path& bmp) {
  const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  // A negative height gives a top-down bitmap, so row y of the buffer is screen row y.
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, dib);
  BitBlt(mem, 0, 0, w, h, screen, 0, 0, SRCCOPY);
  scan::Image image(w, h);
  const auto* src = static_cast<const std::uint32_t*>(bits);
  for (int y = 0; y < h; ++y) {
    // The top byte is set to full so every pixel is opaque whatever BitBlt left there.
    for (int x = 0; x < w; ++x) image.set(x, y, src[size_t(y) * w + x] | 0xff000000u);
  }
  SelectObject(mem, old);
  DeleteObject(dib);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  // Success is write_bmp_file returning an empty result.
  return scan::write_bmp_file(bmp, image.view()).empty();
}

std::vector<OutcomeRow> outcomes_against_game(const std::filesystem::path& run_log,
                                              const std::vector<LogEvent>& events) {
  // Each row pairs an outcome phrase of the run log with the game event it should match; told and
  // happened are tallied below.
  std::vector<OutcomeRow> rows = {
      {"quest step answered", "任务步骤", event_named("quest_step"), "quest_step"},
      {"quest finished", "完成任务", event_named("quest_done"), "quest_done"},
      {"treasure hunt joined", "进入寻宝", event_named("treasure_joined"), "treasure_joined"},
      {"ore gathered", "采矿", event_named("ore_gathered"), "ore_gathered"},
      {"treasure area left complete", "寻宝完成", event_named("treasure_left", "complete", "true"),
       "treasure_left complete"},
      {"potions bought", "购买药品", event_named("potions_bought"), "potions_bought"},
      {"character revived", "复活", event_named("revived"), "revived"},
      {"skill upgraded", "升级技能", event_named("skill_upgraded"), "skill_upgraded"},
      // A break is told by the highest step its recovery took, and the game
      // ends each break by that step's event: a lost connection that outlasts
      // 重新连接's tries ends in a reload, and the entry screens that follow a
      // reload or a new browser are part of those.
      {"recovered: reconnected", "恢复：重新连接", event_named("reconnected"), "reconnected"},
      {"recovered: entered the game again", "恢复：重新进入", event_named("entered", "after", "logout"),
       "entered after logout"},
      {"recovered: page reloaded", "恢复：重新加载", event_named("page_reloaded"), "page_reloaded"},
      {"recovered: browser reopened", "恢复：重开浏览器", event_named("browser_reopened"), "browser_reopened"},
  };
  std::ifstream in(run_log, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    const auto at = line.find("outcome: ");
    if (at == std::string::npos) continue;
    // "... outcome: potions bought (3 potions)" gives "potions bought": the detail in parentheses
    // and trailing spaces or CR are cut, and the rest must equal the row's outcome exactly.
    std::string words = line.substr(at + 9);
    if (const auto detail = words.find(" ("); detail != std::string::npos) words.resize(detail);
    while (!words.empty() && (words.back() == '\r' || words.back() == ' ')) words.pop_back();
    for (auto& r : rows) r.told += words == r.outcome;
  }
  // happened counts every game event the row's match accepts, independent of the run log.
  for (auto& r : rows)
    for (const auto& e : events) r.happened += r.game_event(e);
  return rows;
}

namespace {

std::vector<std::string> csv_fields(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::vector<std::string> fields;
  std::stringstream in(line);
  // A plain split with no quoting; getline drops a trailing empty field, so "a,b," gives two
  // fields.
  for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
  return fields;
}

}  // namespace

std::uint64_t RunRecords::sum(const char* heading) const {
  const auto at = sums.find(heading);
  // A heading that never appeared sums to 0.
  return at == sums.end() ? 0 : at->second;
}

// The columns: start, end, how it ended, then counts (none of the record's
// fields holds a comma).
RunRecords read_run_records(const std::filesystem::path& csv) {
  RunRecords r;
  std::ifstream in(csv, std::ios::binary);
  std::string line;
  if (!std::getline(in, line)) return r;
  // A UTF-8 byte-order mark before the first heading is removed.
  if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
  const std::vector<std::string> headings = csv_fields(line);
  // read holds only when the headings have at least one count column after the first three.
  r.read = headings.size() > 3;
  while (std::getline(in, line)) {
    const std::vector<std::string> fields = csv_fields(line);
    // Rows with fewer than three fields are skipped; the third field is how the run ended.
    if (fields.size() < 3) continue;
    r.ends.push_back(fields[2]);
    for (size_t i = 3; i < fields.size() && i < headings.size(); ++i)
      r.sums[headings[i]] += std::strtoull(fields[i].c_str(), nullptr, 10);
  }
  return r;
}

bool has_day_line(const std::filesystem::path& run_log) { return day_lines(run_log) > 0; }

int day_lines(const std::filesystem::path& run_log) {
  std::ifstream in(run_log, std::ios::binary);
  int n = 0;
  for (std::string line; std::getline(in, line);)
    n += line.find("] day: ") != std::string::npos || line.find(" day: quests ") != std::string::npos;
  return n;
}

// The four recovery rows of outcomes_against_game are the ones whose outcome starts with
// "recovered: ".
bool is_recovery(const OutcomeRow& row) { return std::string_view(row.outcome).starts_with("recovered: "); }

}  // namespace vxmr::e2e
