// vexmoor-sim.exe zoomed, as the assistant meets it: its game area is the
// zoomed size at the display's DPI, shows the world's frame resampled as the
// portable code resamples it, and a click posted on the zoomed picture
// reaches the game at its own pixels (read back from the game's log).
//
// Runs at whatever DPI the Wine prefix has: 96 in the shared one, 120 and 144
// in prefixes of their own (scripts/wine-dpi.sh, which also says the DPI it
// set in VXMR_DPI and gives a screen large enough for the zoomed window).
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>

#include "sim/event_log.h"
#include "sim/scenario.h"
#include "sim/world.h"
#include "sim/zoom.h"
#include "tests/win/support/win_test_support.h"

namespace vxmr::sim {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr wchar_t kGameTitle[] = L"Vexmoor 练习场";

// The display's DPI as a DPI-aware program sees it.
int display_dpi() {
  SetProcessDPIAware();
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi;
}

// The DPI the prefix was prepared with, if the runner said one.
int prefix_dpi() {
  wchar_t value[16];
  const DWORD n = GetEnvironmentVariableW(L"VXMR_DPI", value, DWORD(std::size(value)));
  return n > 0 && n < std::size(value) ? _wtoi(value) : kUnscaledDpi;
}

// The JSON line of an event without its time, as it appears in the log.
std::string logged(const Event& e) {
  const std::string json = to_json(e);
  return json.substr(json.find("\"event\""));
}

bool log_has(const fs::path& log, const std::string& line_tail) {
  std::istringstream lines(wintest::read_file(log));
  for (std::string line; std::getline(lines, line);)
    if (line.find(line_tail) != std::string::npos) return true;
  return false;
}

// The client area of a window as the screen shows it.
scan::Image screen_pixels(HWND w) {
  RECT r{};
  GetClientRect(w, &r);
  POINT origin{0, 0};
  ClientToScreen(w, &origin);
  scan::Image out(r.right, r.bottom);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = r.right;
  bi.bmiHeader.biHeight = -r.bottom;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, dib);
  BitBlt(mem, 0, 0, r.right, r.bottom, screen, origin.x, origin.y, SRCCOPY);
  const auto* src = static_cast<const scan::Argb*>(bits);
  for (int y = 0; y < r.bottom; ++y)
    for (int x = 0; x < r.right; ++x) out.set(x, y, src[std::size_t(y) * r.right + x] | 0xff000000u);
  SelectObject(mem, old);
  DeleteObject(dib);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return out;
}

int differing_pixels(const scan::Image& a, const scan::Image& b) {
  if (a.width() != b.width() || a.height() != b.height()) return -1;
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += scan::rgb_of(a.at(x, y)) != scan::rgb_of(b.at(x, y));
  return n;
}

struct Case {
  const char* zoom;  // the scenario's statement
};

class ZoomedGame : public ::testing::TestWithParam<Case> {};

TEST_P(ZoomedGame, ShowsTheZoomedPictureAndTakesClicksAtItsOwnPixels) {
  const int dpi = display_dpi();
  EXPECT_EQ(dpi, prefix_dpi()) << "the display's DPI is not the one the prefix was prepared with";

  // The xp look draws with the built-in pixel font: this process draws the
  // same world without the plain look's font file.
  const std::string text = std::string("look xp\nworld still\n") + GetParam().zoom + "\ndaily at=0 steps=shiyong\n";
  std::string error;
  const auto scenario = parse_scenario(text, &error);
  ASSERT_TRUE(scenario) << error;
  World world(*scenario);
  ZoomedView view(world.width(), world.height(), display_scale(scenario->zoom, dpi), scenario->zoom.filter);
  if (view.width() + 16 > GetSystemMetrics(SM_CXSCREEN) || view.height() + 80 > GetSystemMetrics(SM_CYSCREEN))
    GTEST_SKIP() << view.width() << " x " << view.height() << " does not fit this screen";

  const fs::path dir = wintest::fresh_dir(L"sim-zoom");
  const fs::path log = dir / L"game.log";
  wintest::write_file(dir / L"scenario.txt", text);
  wintest::Child game;
  ASSERT_TRUE(game.start(wintest::bin_dir() / L"vexmoor-sim.exe",
                         L"--scenario \"" + (dir / L"scenario.txt").wstring() + L"\" --log \"" + log.wstring() + L"\""));
  HWND frame = nullptr;
  ASSERT_TRUE(wintest::wait_until(
      [&] {
        frame = wintest::find_top_window(game.pid(), kGameTitle);
        return frame && IsWindowVisible(frame);
      },
      20s))
      << "the game's window did not open";
  HWND area = FindWindowExW(frame, nullptr, L"VexmoorSimGame", nullptr);
  ASSERT_NE(area, nullptr);

  RECT client{};
  GetClientRect(area, &client);
  EXPECT_EQ(client.right, view.width()) << "game area width";
  EXPECT_EQ(client.bottom, view.height()) << "game area height";
  Event said;
  said.name = "view";
  said.with("zoom", scenario->zoom.percent)
      .with("filter", std::string(zoom_filter_name(scenario->zoom.filter)))
      .with("dpi", dpi)
      .with("width", view.width())
      .with("height", view.height());
  EXPECT_TRUE(log_has(log, logged(said))) << "expected in the log: " << logged(said) << "\ngot:\n"
                                          << wintest::read_file(log);

  // What the screen shows is the world's frame through the same resampling,
  // pixel for pixel (the window repaints every 40 ms).
  const scan::Image& want = view.show(world.frame());
  int differ = -1;
  wintest::wait_until([&] { return (differ = differing_pixels(screen_pixels(area), want)) == 0; }, 5s);
  EXPECT_EQ(differ, 0) << "pixels of the game area unlike the zoomed frame";

  // A click posted at the centre of the quest button as shown.
  Point centre;
  for (const ElementBox& e : world.visible_elements())
    if (e.name == "renwu") centre = {e.rect.x + e.rect.w / 2, e.rect.y + e.rect.h / 2};
  ASSERT_NE(centre, (Point{})) << "the quest button is not on screen";
  const Point at = view.to_window(centre.x, centre.y);
  const LPARAM lp = MAKELPARAM(at.x, at.y);
  PostMessageW(area, WM_MOUSEMOVE, MK_LBUTTON, lp);
  PostMessageW(area, WM_LBUTTONDOWN, MK_LBUTTON, lp);
  PostMessageW(area, WM_LBUTTONUP, 0, lp);
  Event click;
  click.name = "click";
  click.with("x", centre.x).with("y", centre.y).with("target", std::string("renwu")).with("blocked", false);
  EXPECT_TRUE(wintest::wait_until([&] { return log_has(log, logged(click)); }, 5s))
      << "posted at " << at.x << "," << at.y << "; expected in the log: " << logged(click) << "\ngot:\n"
      << wintest::read_file(log);

  PostMessageW(frame, WM_CLOSE, 0, 0);
  EXPECT_EQ(game.wait_exit(10s), 0u);
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

// 100 %: the game as it always was; 125 % smooth and 150 % sharp, each times
// the prefix's display scaling.
INSTANTIATE_TEST_SUITE_P(Zooms, ZoomedGame,
                         ::testing::Values(Case{"zoom 100"}, Case{"zoom 125"}, Case{"zoom 150 sharp"}),
                         [](const auto& info) {
                           std::string name = info.param.zoom;
                           for (char& c : name)
                             if (c == ' ') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace vxmr::sim
