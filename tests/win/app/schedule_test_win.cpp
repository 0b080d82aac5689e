// The schedule against the real program under Wine, with the clock scale: a
// scheduled run starts and stops by itself, leaves its row in the record of
// runs and sends its message to a server of the test's own on 127.0.0.1; a
// player's stop holds, and a server that never answers holds nothing; a
// killed run leaves its row; the tray menu's entries do what they say.
#include <windows.h>

#include <gtest/gtest.h>

#include "app/wall_clock.h"
#include "app/window_layout.h"
#include "base/wide_win.h"
#include "tests/e2e/harness_win.h"
#include "tests/win/support/win_test_support.h"
#include "tests/win/web/local_server_win.h"

namespace vxmr::app {
namespace {

using namespace std::chrono_literals;
using e2e::Session;
using e2e::SessionOptions;
using wintest::HttpReply;
using wintest::HttpRequest;
using wintest::LocalServer;

// A twentieth of real time: a scheduled minute passes in three seconds.
constexpr double kScale = 0.05;

// A session with nothing ticked (a run is a run, whatever it plays), a
// start time some clock minutes ahead (by default four: 9 to 12 s of real
// time after the assistant starts) and the phone message's address.
SessionOptions scheduled(const std::string& length, const std::string& address, int minutes_ahead = 4) {
  SessionOptions o;
  o.scenario = "look plain\n";
  o.clock_scale = kScale;
  o.ini = {{"一键升级", "0"}, {"日常任务", "0"}, {"广寒宫寻宝", "0"}, {"升级技能", "0"},
           {"定时开始", hh_mm(local_clock_now() + minutes_ahead * 60)}, {"通知地址", address}};
  if (!length.empty()) o.ini["定时时长"] = length;
  return o;
}

bool caption_is(Session& s, std::string_view caption) { return s.caption(按钮_开始任务) == widen(caption); }

std::string run_log_of(const Session& s) { return wintest::read_file(s.dir() / L"vxmr.log"); }

size_t count_of(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(Schedule, ARunStartsAndStopsByItselfLeavesItsRowAndSendsItsMessage) {
  LocalServer server([](const HttpRequest&) { return HttpReply{wintest::http_response("", "")}; });
  ASSERT_TRUE(server.listening());
  Session s(L"schedule-run");
  ASSERT_TRUE(s.start(scheduled("2", server.url("/push?token=s3cret"))));
  EXPECT_TRUE(caption_is(s, kStartCaption));

  ASSERT_TRUE(wintest::wait_until([&] { return caption_is(s, kStopCaption); }, 40s)) << s.log_tails();
  // Two clock minutes: six seconds.
  ASSERT_TRUE(wintest::wait_until([&] { return caption_is(s, kStartCaption); }, 40s)) << s.log_tails();
  ASSERT_TRUE(wintest::wait_until([&] { return !server.requests().empty(); }, 20s)) << s.log_tails();

  const HttpRequest r = server.requests().front();
  EXPECT_EQ(r.request_line, "POST /push?token=s3cret HTTP/1.1");
  EXPECT_EQ(r.header("Content-Type"), std::vector<std::string>{"application/json; charset=utf-8"});
  EXPECT_EQ(r.body.rfind("{\"title\":\"vxmr：运行结束（定时停止）\",\"text\":\"day: ", 0), 0u) << r.body;
  EXPECT_NE(r.body.find("\"picture\":\"\"}"), std::string::npos) << r.body;

  ASSERT_EQ(s.close_assistant(20s), 0u);
  const std::string log = run_log_of(s);
  EXPECT_NE(log.find("schedule: starting the tasks for the start at"), std::string::npos) << log;
  EXPECT_NE(log.find("schedule: stopping the tasks"), std::string::npos) << log;
  EXPECT_NE(log.find("notice: messages go to http://127.0.0.1:" + std::to_string(server.port()) + "/…"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("s3cret"), std::string::npos) << "the address's token reached the run log";

  const std::string history = wintest::read_file(s.dir() / L"vxmr-history.csv");
  EXPECT_EQ(history.rfind("\xEF\xBB\xBF开始,结束,结束方式,", 0), 0u) << history;
  EXPECT_EQ(count_of(history, "\r\n"), 2u) << "a header and one run:\n" << history;
  EXPECT_NE(history.find(",定时停止,"), std::string::npos) << history;
}

TEST(Schedule, APlayersStopHoldsAndAServerThatNeverAnswersHoldsNothing) {
  LocalServer server([](const HttpRequest&) { return HttpReply{"", true}; });
  ASSERT_TRUE(server.listening());
  Session s(L"schedule-player");
  // No stop of its own: the run would go on until the player stops it.
  ASSERT_TRUE(s.start(scheduled("", server.url("/push"))));
  ASSERT_TRUE(wintest::wait_until([&] { return caption_is(s, kStopCaption); }, 40s)) << s.log_tails();

  s.click(按钮_开始任务);
  EXPECT_TRUE(caption_is(s, kStartCaption));
  ASSERT_TRUE(wintest::wait_until([&] { return !server.requests().empty(); }, 20s)) << s.log_tails();
  // The message hangs at the server: the window answers meanwhile, and the
  // schedule does not start the run again (100 clock seconds).
  for (int i = 0; i < 10; ++i) {
    DWORD_PTR ignored = 0;
    EXPECT_NE(SendMessageTimeoutW(s.assistant(), WM_NULL, 0, 0, SMTO_NORMAL, 1000, &ignored), 0) << "at " << i;
    EXPECT_TRUE(caption_is(s, kStartCaption)) << "the schedule started the run again at " << i;
    Sleep(500);
  }
  const std::string failure = "notice: not sent to http://127.0.0.1:" + std::to_string(server.port()) + "/…: no answer within 10 s";
  EXPECT_TRUE(wintest::wait_until([&] { return run_log_of(s).find(failure) != std::string::npos; }, 30s))
      << s.log_tails();

  ASSERT_EQ(s.close_assistant(20s), 0u);
  const std::string log = run_log_of(s);
  EXPECT_NE(log.find("schedule: the player stopped the scheduled run; nothing starts again before"), std::string::npos)
      << log;
  EXPECT_EQ(count_of(log, "notice: not sent"), 1u) << log;
  EXPECT_NE(wintest::read_file(s.dir() / L"vxmr-history.csv").find(",玩家停止,"), std::string::npos);
  server.stop();
}

// A run whose process is killed leaves its row, written at its start, and
// the program's next start in the same folder marks it cut short.
TEST(Schedule, AKilledRunLeavesItsRowAndTheNextStartMarksIt) {
  Session s(L"schedule-killed");
  // The scheduled start is three minutes of real time away: the player starts.
  ASSERT_TRUE(s.start(scheduled("", "", 60)));
  s.click(按钮_开始任务);
  ASSERT_TRUE(caption_is(s, kStopCaption));
  const std::filesystem::path csv = s.dir() / L"vxmr-history.csv";
  ASSERT_TRUE(wintest::wait_until([&] { return wintest::read_file(csv).find(",运行中,") != std::string::npos; }, 20s))
      << s.log_tails();
  ASSERT_TRUE(TerminateProcess(s.assistant_process(), 9));
  ASSERT_EQ(WaitForSingleObject(s.assistant_process(), 10000), WAIT_OBJECT_0);
  const std::string left = wintest::read_file(csv);
  EXPECT_EQ(count_of(left, "\r\n"), 2u) << "a header and the run's row:\n" << left;
  EXPECT_NE(left.find(",运行中,"), std::string::npos) << left;

  wintest::Child again;
  ASSERT_TRUE(again.start(s.dir() / L"vxmr.exe", L"",
                          {L"VXMR_CLOCK_SCALE=0.05", L"VXMR_VENDOR_HOST=127.0.0.1:9", L"VXMR_BROWSER=no-such-browser.exe"}));
  EXPECT_TRUE(wintest::wait_until([&] { return wintest::read_file(csv).find(",程序被终止,") != std::string::npos; }, 30s))
      << wintest::read_file(csv);
  const std::string marked = wintest::read_file(csv);
  EXPECT_EQ(count_of(marked, "\r\n"), 2u) << marked;
  EXPECT_EQ(marked.find(",运行中,"), std::string::npos) << marked;
  HWND window = nullptr;
  ASSERT_TRUE(wintest::wait_until(
      [&] { return (window = wintest::find_top_window(again.pid(), widen(kWindowTitle))) != nullptr; }, 30s));
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(again.wait_exit(20s), 0u);
}

// A shown pop-up menu (class "#32768") of the process, or null.
HWND popup_menu_of(DWORD pid) {
  struct Find {
    DWORD pid;
    HWND found = nullptr;
  } f{pid};
  EnumWindows(
      [](HWND w, LPARAM lp) -> BOOL {
        auto* f = reinterpret_cast<Find*>(lp);
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner != f->pid || !IsWindowVisible(w) || wintest::class_name(w) != L"#32768") return TRUE;
        f->found = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&f));
  return f.found;
}

// The tray icon's right click shows its menu while the icon shows; the
// window answers while the menu is open and after it closes.
TEST(Schedule, TheTrayIconsMenuOpensOnARightClickInTheBackground) {
  Session s(L"schedule-menu");
  ASSERT_TRUE(s.start(scheduled("90", "")));
  const DWORD pid = GetProcessId(s.assistant_process());
  s.click(按钮_后台运行);
  ASSERT_TRUE(wintest::wait_until([&] { return !IsWindowVisible(s.assistant()); }, 10s));

  PostMessageW(s.assistant(), WM_APP + 1, 1, WM_RBUTTONUP);
  HWND menu = nullptr;
  ASSERT_TRUE(wintest::wait_until([&] { return (menu = popup_menu_of(pid)) != nullptr; }, 10s)) << s.log_tails();
  DWORD_PTR ignored = 0;
  EXPECT_NE(SendMessageTimeoutW(s.assistant(), WM_NULL, 0, 0, SMTO_NORMAL, 2000, &ignored), 0);
  PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(wintest::wait_until([&] { return popup_menu_of(pid) == nullptr; }, 10s));
  EXPECT_NE(SendMessageTimeoutW(s.assistant(), WM_NULL, 0, 0, SMTO_NORMAL, 2000, &ignored), 0);
  // Restored, the same click only docks the browser: no menu.
  PostMessageW(s.assistant(), WM_APP + 1, 1, WM_LBUTTONUP);
  ASSERT_TRUE(wintest::wait_until([&] { return IsWindowVisible(s.assistant()) != 0; }, 10s));
  PostMessageW(s.assistant(), WM_APP + 1, 1, WM_RBUTTONUP);
  EXPECT_NE(SendMessageTimeoutW(s.assistant(), WM_NULL, 0, 0, SMTO_NORMAL, 2000, &ignored), 0);
  EXPECT_EQ(popup_menu_of(pid), nullptr);
  EXPECT_EQ(s.close_assistant(20s), 0u);
}

// Opens the tray icon's menu, the assistant in the background; the menu's
// window, or null.
HWND open_tray_menu(Session& s, DWORD pid) {
  PostMessageW(s.assistant(), WM_APP + 1, 1, WM_RBUTTONUP);
  HWND menu = nullptr;
  wintest::wait_until([&] { return (menu = popup_menu_of(pid)) != nullptr; }, 10s);
  return menu;
}

// Picks an entry as the keyboard does: the first (Home) or the last (End),
// `downs` entries further down, Enter; then Escape, for an entry that keeps
// the menu open. True once the menu is gone: every key was taken by then.
// Enter goes as the character its key becomes (the menu acts on that), and
// before the Escape: a key-down would become it only behind the Escape.
bool pick(HWND menu, DWORD pid, WPARAM from, int downs) {
  PostMessageW(menu, WM_KEYDOWN, from, 0);
  for (int i = 0; i < downs; ++i) PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
  PostMessageW(menu, WM_CHAR, '\r', 0);
  PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
  return wintest::wait_until([&] { return popup_menu_of(pid) == nullptr; }, 10s);
}

// Each entry of the tray icon's menu picked: the schedule is a line to read
// and does nothing; the skip entry skips the next start (the run log says so
// then, and the run the background button started is not taken over); the
// record's entry asks the system to
// open the record, here in a stand-in program that is not there, so the run
// log names the command and no editor is started.
TEST(Schedule, EachEntryOfTheTrayMenuDoesWhatItSays) {
  // Ten clock minutes: 30 s of real time for the start-up and the picks.
  SessionOptions o = scheduled("2", "", 10);
  o.env = {L"VXMR_RECORD_PROGRAM=no-such-editor.exe"};
  Session s(L"schedule-menu-picks");
  ASSERT_TRUE(s.start(o));
  // The record's entry is there for a record that is.
  wintest::write_file(s.dir() / L"vxmr-history.csv", "\xEF\xBB\xBF开始,结束,结束方式\r\n");
  const DWORD pid = GetProcessId(s.assistant_process());
  s.click(按钮_后台运行);
  ASSERT_TRUE(wintest::wait_until([&] { return !IsWindowVisible(s.assistant()); }, 10s));

  HWND menu = open_tray_menu(s, pid);
  ASSERT_NE(menu, nullptr) << s.log_tails();
  ASSERT_TRUE(pick(menu, pid, VK_HOME, 0)) << "the menu stayed open";
  std::string log = run_log_of(s);
  EXPECT_EQ(log.find("as the player asked from the tray"), std::string::npos) << log;
  EXPECT_EQ(log.find("history: opening"), std::string::npos) << log;

  ASSERT_NE(menu = open_tray_menu(s, pid), nullptr) << s.log_tails();
  ASSERT_TRUE(pick(menu, pid, VK_END, 0)) << "the menu stayed open";
  const std::string opening = "history: opening the record of runs: no-such-editor.exe \"" +
                              narrow((s.dir() / L"vxmr-history.csv").wstring()) + "\"";
  EXPECT_TRUE(wintest::wait_until([&] { return run_log_of(s).find(opening) != std::string::npos; }, 10s))
      << "no line \"" << opening << "\"\n" << run_log_of(s);
  EXPECT_TRUE(wintest::wait_until(
      [&] { return run_log_of(s).find("history: no-such-editor.exe could not be started") != std::string::npos; }, 10s))
      << run_log_of(s);

  ASSERT_NE(menu = open_tray_menu(s, pid), nullptr) << s.log_tails();
  ASSERT_TRUE(pick(menu, pid, VK_HOME, 1)) << "the menu stayed open";
  EXPECT_TRUE(wintest::wait_until(
      [&] { return run_log_of(s).find("will be skipped, as the player asked from the tray") != std::string::npos; },
      10s))
      << run_log_of(s);
  // The start time comes and goes ("the start at ... skipped, as ..." after
  // "... will be skipped, as ..."); the tasks stay stopped.
  ASSERT_TRUE(wintest::wait_until(
      [&] { return count_of(run_log_of(s), "skipped, as the player asked from the tray") >= 2; }, 60s))
      << run_log_of(s);
  log = run_log_of(s);
  EXPECT_EQ(log.find("schedule: starting the tasks"), std::string::npos) << log;
  EXPECT_EQ(log.find("the schedule takes the run over"), std::string::npos) << log;
  EXPECT_EQ(s.close_assistant(20s), 0u);
}

}  // namespace
}  // namespace vxmr::app
