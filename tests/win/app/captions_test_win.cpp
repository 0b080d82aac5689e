// The assistant's window on a scaled display: its width, every control's
// place and the browser's dock scale with the DPI, and every caption, measured
// in its own control's font, fits inside its control. Runs at whatever DPI the
// Wine prefix has: 96 in the shared one, 120 and 144 in prefixes of their own
// (scripts/wine-dpi.sh, which says the DPI it set in VXMR_DPI).
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "app/globals.h"
#include "app/startup_logic.h"
#include "app/window_layout.h"
#include "base/wide_win.h"
#include "tests/win/support/win_test_support.h"

namespace vxmr::app {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

int display_dpi() {
  SetProcessDPIAware();
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi;
}

int prefix_dpi() {
  wchar_t value[16];
  const DWORD n = GetEnvironmentVariableW(L"VXMR_DPI", value, DWORD(std::size(value)));
  return n > 0 && n < std::size(value) ? _wtoi(value) : kLayoutDpi;
}

std::string rect_text(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " - " + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}
RECT to_rect(const LayoutRect& r) { return {r.left, r.top, r.left + r.width, r.top + r.height}; }

// The control's font as the window makes it (app/main_window_win.cpp): a
// font handle is good only in the process that made it, so WM_GETFONT's
// answer cannot be measured here.
HFONT control_font(const ControlLayout& control, int dpi) {
  const std::string_view face = control.font.empty() ? kControlFont : control.font;
  return CreateFontW(scale_for_dpi(kControlFontPixels, dpi), 0, 0, 0, FW_NORMAL, FALSE,
                     control.kind == ControlKind::kHyperlink, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, widen(face).c_str());
}

// What a control's caption needs, in its font: the width of its widest line
// and the height of all its lines, as the control lays them out (statics wrap
// words at the control's width; buttons keep one line).
struct Need {
  int width = 0, height = 0, cell = 0;
};
Need measure(HFONT font, const std::wstring& caption, bool wraps, int width) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  RECT r{0, 0, wraps ? width : 0, 0};
  DrawTextW(dc, caption.c_str(), int(caption.size()), &r,
            DT_CALCRECT | DT_EXPANDTABS | DT_NOPREFIX | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
  SelectObject(dc, old);
  DeleteDC(dc);
  return {r.right - r.left, r.bottom - r.top, int(tm.tmHeight)};
}

// The room a control leaves its caption: a check box's box and the gap
// after it, a push button's edges and focus frame, a group box's frame
// corners either side of its title.
int caption_room(ControlKind kind, const LayoutRect& r, int dpi) {
  switch (kind) {
    case ControlKind::kCheckBox: return r.width - GetSystemMetrics(SM_CXMENUCHECK) - MulDiv(4, dpi, kLayoutDpi);
    case ControlKind::kButton: return r.width - MulDiv(8, dpi, kLayoutDpi);
    case ControlKind::kGroupBox: return r.width - MulDiv(16, dpi, kLayoutDpi);
    case ControlKind::kHyperlink:
    case ControlKind::kLabel: return r.width;
  }
  return r.width;
}

TEST(AssistantOnAScaledDisplay, EveryCaptionFitsItsControl) {
  const int dpi = display_dpi();
  ASSERT_EQ(dpi, prefix_dpi()) << "the display's DPI is not the one the prefix was prepared with";

  const fs::path dir = wintest::fresh_dir(L"captions");
  fs::copy_file(wintest::bin_dir() / L"vxmr.exe", dir / L"vxmr.exe");
  // A stand-in browser in front, for the start-up to dock.
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"VxmrCaptionsBrowser";
  RegisterClassW(&wc);
  HWND browser = CreateWindowExW(0, wc.lpszClassName, L"browser stand-in", WS_OVERLAPPEDWINDOW, 300, 300, 400, 300,
                                 nullptr, nullptr, wc.hInstance, nullptr);
  ShowWindow(browser, SW_SHOW);
  SetForegroundWindow(browser);

  wintest::Child assistant;
  ASSERT_TRUE(assistant.start(dir / L"vxmr.exe", L"",
                              {L"VXMR_CLOCK_SCALE=0.5", L"VXMR_VENDOR_HOST=127.0.0.1:9", L"VXMR_BROWSER=no-such-browser.exe"}));
  HWND main = nullptr;
  ASSERT_TRUE(wintest::wait_until(
      [&] {
        main = wintest::find_top_window(assistant.pid(), widen(kWindowTitle));
        return main && IsWindowVisible(main);
      },
      20s));
  ASSERT_TRUE(wintest::wait_until(
      [&] { return wintest::window_text(GetDlgItem(main, 按钮_开始任务)) == widen(kStartCaption); }, 30s))
      << "the start-up did not finish";

  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  ScreenMetrics m;
  m.screen_width = GetSystemMetrics(SM_CXSCREEN);
  m.screen_height = GetSystemMetrics(SM_CYSCREEN);
  m.taskbar_height = m.screen_height - work.bottom;
  m.dpi = dpi;
  EXPECT_EQ(rect_text(wintest::window_rect(main)), rect_text(to_rect(assistant_dock_rect(m))))
      << "the assistant is " << scale_for_dpi(kDesignedWindow.width, dpi) << " pixels wide at " << dpi << " DPI";
  wintest::wait_until(
      [&] { return rect_text(wintest::window_rect(browser)) == rect_text(to_rect(browser_dock_rect(m))); }, 5s);
  EXPECT_EQ(rect_text(wintest::window_rect(browser)), rect_text(to_rect(browser_dock_rect(m))))
      << "the browser meets the assistant";

  Deployment as_started = deployment();
  as_started.vendor_host = "127.0.0.1:9";
  for (const ControlLayout& control : control_layout(as_started)) {
    SCOPED_TRACE(control.name);
    HWND c = GetDlgItem(main, control.id);
    ASSERT_NE(c, nullptr);
    const LayoutRect r = scale_for_dpi(control.rect, dpi);
    EXPECT_EQ(rect_text(wintest::rect_in_parent(c)), rect_text(to_rect(r)));
    const std::wstring caption = wintest::window_text(c);
    if (caption.empty()) continue;
    const bool wraps = control.kind == ControlKind::kLabel || control.kind == ControlKind::kHyperlink;
    const int room = caption_room(control.kind, r, dpi);
    HFONT font = control_font(control, dpi);
    const Need need = measure(font, caption, wraps, room);
    DeleteObject(font);
    EXPECT_LE(need.width, room) << "caption width in " << r.width << " pixels";
    EXPECT_LE(need.height, r.height) << "caption height";
    std::printf("%-22s %3d DPI: needs %3d x %3d, has %3d x %3d (lines of %d)\n", std::string(control.name).c_str(),
                dpi, need.width, need.height, room, r.height, need.cell);
  }

  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(assistant.wait_exit(10s), 0u);
  DestroyWindow(browser);
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

}  // namespace
}  // namespace vxmr::app
