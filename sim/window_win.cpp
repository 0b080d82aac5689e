// vexmoor-sim.exe: the practice game in a browser-like window. The frame is
// the browser's top-level window; the game area is a child window of it, so
// that the window under a point inside the page is the game and its root
// owner the browser, as with the real game.
//
//   vexmoor-sim.exe [--scenario FILE] [--log FILE] [--strip FILE.png] [--look plain|xp] [URL]
//
// Each option can also come from the environment (VXMR_SIM_SCENARIO,
// VXMR_SIM_LOG, VXMR_SIM_STRIP, VXMR_SIM_LOOK), for when the assistant starts
// the game as its browser and passes nothing but the address.
//
// --strip keeps the day in pictures (sim/day_strip.h): the PNG is rewritten
// at each moment an activity starts or ends, so it is whole whenever the game
// is closed or killed.
//
// The world's clock follows real time divided by VXMR_CLOCK_SCALE, so that a
// scaled-down assistant and the game keep the same pace.
//
// As a browser does, the program keeps one process: when its window closes
// by a planned break (browser_closes) the process stays, the world going on
// in it, and a second launch with the address hands the address to it and
// ends; the game then opens in a new window at its entry screen. The process
// is found by a message-only window named after its log file, so that games
// of other runs are never taken for it. The `close` happening and a window
// closed by hand end the process, as before.
//
// The scenario's zoom, times the window's DPI / 96, is the scale at which the
// game area shows the world's frame (sim/zoom.h); the mouse messages it gets
// are mapped back to the world's pixels. The process is DPI-aware, so that it
// sees the display's real DPI rather than a virtualised 96.
#include <windows.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "base/bitmap_win.h"
#include "base/clock_scale.h"
#include "base/wide_win.h"
#include "scan/png_file.h"
#include "sim/agenda.h"
#include "sim/day_strip.h"
#include "sim/event_log.h"
#include "sim/flow.h"
#include "sim/scenario.h"
#include "sim/smooth_font.h"
#include "sim/world.h"
#include "sim/zoom.h"

namespace vxmr::sim {
namespace {

constexpr wchar_t kFrameClass[] = L"VexmoorSimFrame";
constexpr wchar_t kGameClass[] = L"VexmoorSimGame";
constexpr wchar_t kServerClass[] = L"VexmoorSimServer";  // message-only: the process that holds the world
constexpr int kAddressBarHeight = 28;  // at 96 DPI; a browser's bar grows with the display's scaling
// The page's header above the game, as game sites have, at 96 DPI. It keeps
// the game under the point where the assistant looks for it (500, 500 on
// the screen) down to 67 %, where the game is 436 pixels tall.
constexpr int kPageHeaderHeight = 64;
constexpr UINT_PTR kTickTimer = 1;
constexpr UINT kTickMs = 40;  // the game redraws about 25 times a second

struct Options {
  std::wstring scenario_file, log_file, strip_file, url;
  std::optional<Look> look;
};

// Writes the strip's picture on a thread of its own: encoding a day of
// frames as PNG takes a tenth of a second or more, which the window's thread
// must not spend between a click and the next tick. Only the newest picture
// matters, so one waiting replaces the one before. Each is written beside the
// file and moved over it, so that the file is always a whole picture.
class StripWriter {
 public:
  explicit StripWriter(std::filesystem::path path) : path_(std::move(path)), thread_([this] { run(); }) {}
  ~StripWriter() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();  // the last picture is written before the game ends
  }
  void write(scan::Image picture) {
    {
      std::lock_guard lock(mutex_);
      next_ = std::move(picture);
    }
    wake_.notify_one();
  }

 private:
  void run() {
    for (;;) {
      std::optional<scan::Image> picture;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return next_ || stop_; });
        if (!next_) return;  // stopping, nothing left to write
        picture.swap(next_);
      }
      std::filesystem::path part = path_;
      part += L".part";
      if (scan::write_png_file(part, picture->view()).empty())
        MoveFileExW(part.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
  }

  std::filesystem::path path_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<scan::Image> next_;
  bool stop_ = false;
  std::thread thread_;  // last: starts once the rest is set up
};

struct Game {
  std::unique_ptr<World> world;
  std::unique_ptr<ZoomedView> view;  // how the game area shows the world's frames
  std::ofstream log_stream;
  std::unique_ptr<EventSink> sink;
  std::unique_ptr<DayStrip> strip;  // between the world and the log, when --strip is given
  std::unique_ptr<StripWriter> strip_writer;
  HINSTANCE instance = nullptr;
  HWND server = nullptr;  // message-only; owns the tick, so the world goes on without a browser window
  HWND frame = nullptr, game = nullptr, address = nullptr;
  bool browser_gone = false;  // the frame closes by the world's break: the process stays
  std::chrono::steady_clock::time_point last_tick;
  double carry_ms = 0;  // world time not yet given out (sub-millisecond rest)
  std::optional<POINT> pointer;  // the real pointer over the game, last seen
  Agenda hangs;  // the scenario's hangs, taken as they fall due
};

Game g_game;

std::wstring from_env(const wchar_t* name) {
  wchar_t buffer[2048];
  DWORD n = GetEnvironmentVariableW(name, buffer, DWORD(std::size(buffer)));
  return n > 0 && n < std::size(buffer) ? std::wstring(buffer, n) : std::wstring();
}

std::optional<Options> parse_args(std::wstring* error) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  Options o;
  // Started by the assistant as its browser, the game gets only the start
  // page's address; its own options then come from the environment.
  o.scenario_file = from_env(L"VXMR_SIM_SCENARIO");
  o.log_file = from_env(L"VXMR_SIM_LOG");
  o.strip_file = from_env(L"VXMR_SIM_STRIP");
  if (const std::wstring look = from_env(L"VXMR_SIM_LOOK"); look == L"xp") o.look = Look::Xp;
  else if (look == L"plain") o.look = Look::Plain;
  for (int i = 1; i < argc; ++i) {
    std::wstring a = argv[i];
    auto value = [&]() -> std::optional<std::wstring> {
      if (i + 1 >= argc) return std::nullopt;
      return std::wstring(argv[++i]);
    };
    if (a == L"--scenario" || a == L"--log" || a == L"--strip" || a == L"--look") {
      auto v = value();
      if (!v) {
        *error = a + L" needs a value";
        LocalFree(argv);
        return std::nullopt;
      }
      if (a == L"--scenario") o.scenario_file = *v;
      if (a == L"--log") o.log_file = *v;
      if (a == L"--strip") o.strip_file = *v;
      if (a == L"--look") {
        if (*v == L"plain") o.look = Look::Plain;
        else if (*v == L"xp") o.look = Look::Xp;
        else {
          *error = L"--look takes plain or xp";
          LocalFree(argv);
          return std::nullopt;
        }
      }
    } else {
      o.url = a;  // the start page a browser would have been given
    }
  }
  LocalFree(argv);
  return o;
}

std::optional<Scenario> load_scenario(const Options& o, std::wstring* error) {
  std::string text;
  if (!o.scenario_file.empty()) {
    std::ifstream in(std::filesystem::path(o.scenario_file), std::ios::binary);
    if (!in) {
      *error = L"cannot read " + o.scenario_file;
      return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
  }
  std::string why;
  auto s = parse_scenario(text, &why);
  if (!s) {
    *error = o.scenario_file + L": " + std::wstring(why.begin(), why.end());
    return std::nullopt;
  }
  if (o.look) s->look = *o.look;
  return s;
}

void paint_game(HWND w) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(w, &ps);
  const scan::Image& f = g_game.view->show(g_game.world->frame());
  const BITMAPINFO bi = win::top_down_32bit(f.width(), f.height());
  SetDIBitsToDevice(dc, 0, 0, DWORD(f.width()), DWORD(f.height()), 0, 0, 0, UINT(f.height()), f.bytes(), &bi,
                    DIB_RGB_COLORS);
  EndPaint(w, &ps);
}

// Where the real pointer is, in game coordinates, if it is over the game.
std::optional<POINT> pointer_over_game() {
  POINT p;
  if (!g_game.game || !GetCursorPos(&p) || WindowFromPoint(p) != g_game.game) return std::nullopt;
  ScreenToClient(g_game.game, &p);
  const Point g = g_game.view->to_game(p.x, p.y);
  return POINT{g.x, g.y};
}

// What the scenario makes of the window itself: it stops answering for a
// while (the thread sleeps with messages piling up), or it is closed.
void record(Event e) {
  if (!g_game.sink) return;
  e.t = g_game.world->now();
  g_game.sink->record(e);
  g_game.log_stream.flush();  // a test reads it while the window sleeps or after it is gone
}

// Called after every message that the world gets (a click, a tick): the
// frame now shows what the moments recorded during it led to.
void update_strip() {
  if (g_game.strip && g_game.strip->capture(g_game.world->frame().view()))
    g_game.strip_writer->write(g_game.strip->picture());
}

void play_window_troubles() {
  const Scenario& sc = g_game.world->scenario();
  const Ms now = g_game.world->now();
  if (sc.close_at && now >= *sc.close_at) {
    record(ev("close"));
    DestroyWindow(g_game.frame);
    return;
  }
  // At most one hang a tick; the world's clock stands still through it, so
  // a repeat of a hang never falls due while the window still hangs.
  if (const auto o = g_game.hangs.take(now)) {
    const Ms lasts = sc.hangs[o->plan].lasts;
    record(planned(ev("hang").with("lasts", lasts), *o));
    Sleep(DWORD(double(lasts) * clock_scale()));
    g_game.last_tick = std::chrono::steady_clock::now();  // the world stood still
    record(ev("hang_over"));
  }
}

void tick() {
  const auto now = std::chrono::steady_clock::now();
  const double real_ms = std::chrono::duration<double, std::milli>(now - g_game.last_tick).count();
  g_game.last_tick = now;
  g_game.carry_ms += real_ms / clock_scale();
  const auto whole = static_cast<Ms>(g_game.carry_ms);
  g_game.carry_ms -= double(whole);

  const auto pointer = pointer_over_game();
  const bool moved = pointer.has_value() != g_game.pointer.has_value() ||
                     (pointer && (pointer->x != g_game.pointer->x || pointer->y != g_game.pointer->y));
  if (moved) {
    if (pointer) g_game.world->hover(pointer->x, pointer->y);
    else g_game.world->hover_leave();
    g_game.pointer = pointer;
  }
  if (whole > 0) g_game.world->advance(whole);
  update_strip();
  if (g_game.game) InvalidateRect(g_game.game, nullptr, FALSE);
  if (g_game.frame && !g_game.world->browser_open()) {
    // The browser closed: its window goes, the process and its world stay.
    g_game.browser_gone = true;
    DestroyWindow(g_game.frame);
    return;
  }
  if (g_game.frame) play_window_troubles();
}

// A key pressed in the browser (posted to its window or the game's).
void key_down(WPARAM key) {
  g_game.world->key_down(int(key));
  if (g_game.game) InvalidateRect(g_game.game, nullptr, FALSE);
  update_strip();
}

LRESULT CALLBACK game_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // The point on the zoomed picture, as the world's own pixel.
  const Point game_point = g_game.view->to_game(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
  const int x = game_point.x, y = game_point.y;
  switch (m) {
    case WM_MOUSEMOVE:
      g_game.world->mouse_move(x, y, std::uint32_t(wp));
      return 0;
    case WM_LBUTTONDOWN:
      g_game.world->mouse_down(x, y, std::uint32_t(wp));
      InvalidateRect(w, nullptr, FALSE);
      return 0;
    case WM_KEYDOWN:
      key_down(wp);
      return 0;
    case WM_LBUTTONUP:
      g_game.world->mouse_up(x, y, std::uint32_t(wp));
      // Show the click's outcome at once, as a game redraws on input.
      InvalidateRect(w, nullptr, FALSE);
      UpdateWindow(w);
      update_strip();
      return 0;
    case WM_PAINT:
      paint_game(w);
      return 0;
    case WM_ERASEBKGND:
      return 1;
  }
  return DefWindowProcW(w, m, wp, lp);
}

LRESULT CALLBACK frame_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_KEYDOWN:
      key_down(wp);
      return 0;
    case WM_GETMINMAXINFO:
      // A zoomed game may be larger than the screen (as a browser window may
      // be); the default largest size, the screen's, would cut it off.
      if (g_game.view) {
        auto* mm = reinterpret_cast<MINMAXINFO*>(lp);
        mm->ptMaxTrackSize.x = std::max<LONG>(mm->ptMaxTrackSize.x, 4 * g_game.view->width());
        mm->ptMaxTrackSize.y = std::max<LONG>(mm->ptMaxTrackSize.y, 4 * g_game.view->height());
      }
      break;
    case WM_DESTROY:
      g_game.frame = g_game.game = g_game.address = nullptr;
      if (!g_game.browser_gone) PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(w, m, wp, lp);
}

bool open_browser(const std::wstring& url);

// The browser launched again: the address comes from the new launch.
void on_launched_again(const COPYDATASTRUCT& data) {
  const std::wstring url(static_cast<const wchar_t*>(data.lpData), data.cbData / sizeof(wchar_t));
  if (g_game.sink) record(ev("url_opened").with("url", vxmr::narrow(url)));
  if (g_game.frame) {
    // The address opened again in the browser that shows the game.
    g_game.world->reload_page();
    if (g_game.game) InvalidateRect(g_game.game, nullptr, FALSE);
    SetForegroundWindow(g_game.frame);
    update_strip();
    return;
  }
  g_game.world->reopen();
  g_game.browser_gone = false;
  open_browser(url);
  update_strip();
}

LRESULT CALLBACK server_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_TIMER:
      if (wp == kTickTimer) tick();
      return 0;
    case WM_COPYDATA:
      on_launched_again(*reinterpret_cast<const COPYDATASTRUCT*>(lp));
      return TRUE;
  }
  return DefWindowProcW(w, m, wp, lp);
}

// The process of this run that holds the world, if one is there already:
// its message-only window bears the log file's name.
bool hand_over_to_running_game(const Options& o) {
  HWND running = FindWindowExW(HWND_MESSAGE, nullptr, kServerClass, o.log_file.c_str());
  if (!running) return false;
  COPYDATASTRUCT data{};
  data.cbData = DWORD(o.url.size() * sizeof(wchar_t));
  data.lpData = const_cast<wchar_t*>(o.url.c_str());
  DWORD_PTR answer = 0;
  SendMessageTimeoutW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 10000, &answer);
  return true;
}

int fail(const std::wstring& why) {
  // Started from a script: say it on the error stream; started by hand: show it.
  std::string s = "vexmoor-sim: " + vxmr::narrow(why) + "\n";
  DWORD written = 0;
  HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
  if (err && err != INVALID_HANDLE_VALUE && WriteFile(err, s.data(), DWORD(s.size()), &written, nullptr)) return 2;
  MessageBoxW(nullptr, why.c_str(), L"vexmoor-sim", MB_ICONERROR);
  return 2;
}

// Per-monitor aware where the system knows it (Windows 10 1703 on), else
// aware of the system's DPI (Vista on). Called before any window exists; a
// manifest or an earlier call that already decided is left as it is.
void become_dpi_aware() {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  using SetContext = BOOL(WINAPI*)(HANDLE);
  if (auto set = reinterpret_cast<SetContext>(
          reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")))) {
    if (set(reinterpret_cast<HANDLE>(-4)) || set(reinterpret_cast<HANDLE>(-3))) return;  // per monitor v2, v1
  }
  SetProcessDPIAware();
}

// The DPI the window is shown at: its own where the system tells it
// (Windows 10 1607 on), else the screen's.
int dpi_of(HWND window) {
  using GetForWindow = UINT(WINAPI*)(HWND);
  if (auto get = reinterpret_cast<GetForWindow>(
          reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")))) {
    if (const UINT dpi = get(window); dpi > 0) return int(dpi);
  }
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : kUnscaledDpi;
}

void register_classes(HINSTANCE instance) {
  WNDCLASSW fc{};
  fc.lpfnWndProc = frame_proc;
  fc.hInstance = instance;
  fc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  fc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  fc.lpszClassName = kFrameClass;
  RegisterClassW(&fc);
  WNDCLASSW gc{};
  gc.lpfnWndProc = game_proc;
  gc.hInstance = instance;
  gc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  gc.lpszClassName = kGameClass;
  RegisterClassW(&gc);
  WNDCLASSW sc{};
  sc.lpfnWndProc = server_proc;
  sc.hInstance = instance;
  sc.lpszClassName = kServerClass;
  RegisterClassW(&sc);
}

void record_view(const Zoom& zoom, int dpi) {
  if (!g_game.sink) return;
  Event view;
  view.name = "view";
  g_game.sink->record(view.with("zoom", zoom.percent)
                          .with("filter", std::string(zoom_filter_name(zoom.filter)))
                          .with("dpi", dpi)
                          .with("width", g_game.view->width())
                          .with("height", g_game.view->height()));
}

// The browser's window with the game's page: the address bar, the page's
// header and the game area, sized for the zoom at the window's DPI.
bool open_browser(const std::wstring& url) {
  // The frame is made first, hidden, to learn the DPI it is shown at; the
  // zoomed size follows from it.
  const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  const std::wstring title = L"Vexmoor 练习场";
  HINSTANCE instance = g_game.instance;
  g_game.frame = CreateWindowExW(0, kFrameClass, title.c_str(), style, 0, 0, 200, 200, nullptr, nullptr, instance,
                                 nullptr);
  if (!g_game.frame) return false;
  const int dpi = dpi_of(g_game.frame);
  const Zoom zoom = g_game.world->scenario().zoom;
  g_game.view = std::make_unique<ZoomedView>(g_game.world->width(), g_game.world->height(), display_scale(zoom, dpi),
                                             zoom.filter);
  const int width = g_game.view->width(), height = g_game.view->height();
  const int bar = MulDiv(kAddressBarHeight, dpi, kUnscaledDpi);
  const int header = MulDiv(kPageHeaderHeight, dpi, kUnscaledDpi);
  RECT r{0, 0, width, height + bar + header};
  AdjustWindowRect(&r, style, FALSE);
  SetWindowPos(g_game.frame, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  record_view(zoom, dpi);
  g_game.address = CreateWindowExW(0, L"EDIT", url.empty() ? L"about:vexmoor" : url.c_str(),
                                   WS_CHILD | WS_VISIBLE | ES_READONLY | ES_AUTOHSCROLL | WS_BORDER, 0, 0, width, bar,
                                   g_game.frame, nullptr, instance, nullptr);
  g_game.game = CreateWindowExW(0, kGameClass, L"", WS_CHILD | WS_VISIBLE, 0, bar + header, width, height, g_game.frame,
                                nullptr, instance, nullptr);
  ShowWindow(g_game.frame, SW_SHOWNORMAL);
  SetForegroundWindow(g_game.frame);
  return true;
}

}  // namespace

// The folder of this program, where the build puts the plain look's font.
static std::filesystem::path own_folder() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) return std::filesystem::path(buffer.substr(0, n)).parent_path();
    buffer.resize(buffer.size() * 2);
  }
}

int run(HINSTANCE instance) {
  become_dpi_aware();
  std::wstring error;
  auto options = parse_args(&error);
  if (!options) return fail(error);
  // Launched again while this run's game still holds its world: hand the
  // address over, as a browser's second launch does.
  if (hand_over_to_running_game(*options)) return 0;
  auto scenario = load_scenario(*options, &error);
  if (!scenario) return fail(error);
  set_smooth_font_folder(own_folder());
  if (const std::string why = scenario->look == Look::Plain ? smooth_font_problem() : ""; !why.empty())
    return fail(vxmr::widen(why));

  if (!options->log_file.empty()) {
    g_game.log_stream.open(std::filesystem::path(options->log_file), std::ios::binary | std::ios::trunc);
    if (!g_game.log_stream) return fail(L"cannot write " + options->log_file);
    g_game.sink = std::make_unique<JsonLinesSink>(g_game.log_stream);
  }
  if (!options->strip_file.empty()) {
    // Fail at once on a folder that is not there, not silently at the first moment.
    const std::filesystem::path strip = options->strip_file;
    std::error_code ec;
    if (!std::filesystem::is_directory(strip.parent_path().empty() ? "." : strip.parent_path(), ec))
      return fail(L"cannot write " + options->strip_file);
    g_game.strip = std::make_unique<DayStrip>(g_game.sink.get());
    g_game.strip_writer = std::make_unique<StripWriter>(strip);
  }
  g_game.world = std::make_unique<World>(*scenario, g_game.strip ? static_cast<EventSink*>(g_game.strip.get())
                                                                  : g_game.sink.get());
  update_strip();  // moments planned for the start
  g_game.hangs = Agenda(scenario->hangs);
  if (g_game.sink && !options->url.empty()) {
    Event opened;
    opened.name = "url_opened";
    g_game.sink->record(opened.with("url", vxmr::narrow(options->url)));
  }

  register_classes(instance);
  g_game.instance = instance;
  // The world's clock runs on this window's timer, with or without a browser window.
  g_game.server = CreateWindowExW(0, kServerClass, options->log_file.c_str(), 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  instance, nullptr);
  if (!g_game.server) return fail(L"cannot create the window");
  if (!open_browser(options->url)) return fail(L"cannot create the window");
  g_game.last_tick = std::chrono::steady_clock::now();
  SetTimer(g_game.server, kTickTimer, kTickMs, nullptr);

  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  g_game.strip_writer.reset();  // writes what is still waiting
  g_game.world.reset();
  g_game.view.reset();
  return 0;
}

}  // namespace vxmr::sim

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) { return vxmr::sim::run(instance); }
