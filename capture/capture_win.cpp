#include "capture/capture_win.h"

#include <dwmapi.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <mutex>
#include <map>
#include <vector>

#include "base/bitmap_win.h"
#include "base/scoped_win.h"
#include "capture/bounded_copy.h"
#include "capture/lent_thread.h"

namespace vxmr::capture {
namespace {

// A colour no game draws with this alpha: what is still this colour after
// PrintWindow was not drawn.
constexpr std::uint32_t kCanary = 0x5A01FE02u;
constexpr UINT kRenderFullContent = 0x00000002;  // PW_RENDERFULLCONTENT

// Frames larger than any screen are refused rather than allocated.
constexpr int kMaxFrameSide = 16384;

// A 32-bit top-down DIB section of `dc`; its pixels at *bits.
HBITMAP create_top_down_dib(HDC dc, int width, int height, void** bits) {
  if (!dc) return nullptr;
  const BITMAPINFO bi = win::top_down_32bit(width, height);
  return CreateDIBSection(dc, &bi, DIB_RGB_COLORS, bits, nullptr, 0);
}

// A 32-bit top-down DIB selected into a memory DC; released in reverse order
// (the members' order: the selection is undone before the bitmap goes).
class DibCanvas {
 public:
  DibCanvas(int width, int height)
      : bitmap_(create_top_down_dib(dc_.get(), width, height, &bits_)), selected_(dc_.get(), bitmap_.get()) {
    if (!ok()) return;
    width_ = width;
    height_ = height;
  }
  DibCanvas(const DibCanvas&) = delete;
  DibCanvas& operator=(const DibCanvas&) = delete;

  bool ok() const { return bits_ != nullptr && selected_.ok(); }
  int width() const { return width_; }
  int height() const { return height_; }
  HDC dc() const { return dc_.get(); }
  std::uint32_t* pixels() const { return static_cast<std::uint32_t*>(bits_); }
  std::size_t count() const { return std::size_t(width_) * std::size_t(height_); }

  void fill(std::uint32_t v) { std::fill_n(pixels(), count(), v); }
  bool untouched() const {
    const std::uint32_t* p = pixels();
    return std::all_of(p, p + count(), [](std::uint32_t v) { return v == kCanary; });
  }
  // The pixels of `area` of the canvas, opaque.
  // Into the frame's own pixels when it has the size already: a new buffer
  // of a game window's size is fresh pages to fault in on every capture.
  void copy_to(Image& frame, const Area& area) const {
    if (frame.width() != area.width || frame.height() != area.height) frame = Image(area.width, area.height);
    for (int y = 0; y < area.height; ++y) {
      const std::uint32_t* src = pixels() + std::size_t(area.y + y) * std::size_t(width_) + area.x;
      scan::Argb* dst = frame.row(y);
      for (int x = 0; x < area.width; ++x) dst[x] = src[x] | 0xff000000u;
    }
  }
  void copy_to(Image& frame) const { copy_to(frame, Area{0, 0, width_, height_}); }

 private:
  // bits_ comes first: the bitmap's creation writes it.
  void* bits_ = nullptr;
  win::MemoryDc dc_;
  win::GdiObject<HBITMAP> bitmap_;
  win::SelectedObject selected_;
  int width_ = 0, height_ = 0;
};

// Setting up a bitmap costs more than a copy into it: under Wine the first
// copy of a game-sized area into a new bitmap takes over ten times as long
// as the next one, and a new bitmap is pages to commit and clear on Windows
// too. So the copies from the screen and from a device context keep their
// bitmaps for the next capture of the same size. Never destroyed: a worker
// may capture while the process exits.
//
// A device context is made and deleted through the display connection, so
// canvases are taken on the display thread only, and the ones given back
// past the pool's size are deleted there at the next take.
class CanvasPool {
 public:
  std::unique_ptr<DibCanvas> take(int width, int height) {
    std::vector<std::unique_ptr<DibCanvas>> retired;
    std::unique_ptr<DibCanvas> canvas;
    {
      std::lock_guard lock(mu_);
      retired.swap(retired_);
      for (auto it = idle_.begin(); it != idle_.end(); ++it) {
        if ((*it)->width() == width && (*it)->height() == height) {
          canvas = std::move(*it);
          idle_.erase(it);
          break;
        }
      }
    }
    return canvas ? std::move(canvas) : std::make_unique<DibCanvas>(width, height);
  }
  void give_back(std::unique_ptr<DibCanvas> canvas) {
    std::lock_guard lock(mu_);
    if (!canvas->ok()) {
      retired_.push_back(std::move(canvas));
      return;
    }
    if (idle_.size() >= kMostIdle) {  // the oldest size goes first
      retired_.push_back(std::move(idle_.front()));
      idle_.erase(idle_.begin());
    }
    idle_.push_back(std::move(canvas));
  }

 private:
  // Enough for the sizes a game window's searches ask for at once (whole,
  // right quarter, a band) by a few threads.
  static constexpr std::size_t kMostIdle = 6;
  std::mutex mu_;
  std::vector<std::unique_ptr<DibCanvas>> idle_;
  std::vector<std::unique_ptr<DibCanvas>> retired_;  // to be deleted on the display thread
};

CanvasPool& canvases() {
  static auto* pool = new CanvasPool;
  return *pool;
}

// A canvas from the pool for the length of one copy; made on the display
// thread.
class PooledCanvas {
 public:
  PooledCanvas(int width, int height) : canvas_(canvases().take(width, height)) {}
  ~PooledCanvas() { canvases().give_back(std::move(canvas_)); }
  PooledCanvas(const PooledCanvas&) = delete;
  PooledCanvas& operator=(const PooledCanvas&) = delete;
  DibCanvas* operator->() const { return canvas_.get(); }

 private:
  std::unique_ptr<DibCanvas> canvas_;
};

// A large copy in one BitBlt takes a path many times slower on some
// systems, and a frame is copied several times a second while a routine
// waits. Measured under Wine on a 984 x 650 frame: 35 ms in one copy; in
// bands of 1 MB, 2 ms at first, then, in most runs, 14 ms from a few seconds
// on; in bands of 256 KB, 2 ms throughout. So frames are copied in bands of
// rows, each at most this many bytes; elsewhere the extra calls cost nothing
// that shows.
constexpr int kBandBytes = 1 << 18;

BOOL copy_in_bands(HDC target, int tx, int ty, int width, int height, HDC source, int sx, int sy) {
  const int rows_per_band = std::max(1, kBandBytes / std::max(1, width * 4));
  for (int row = 0; row < height; row += rows_per_band) {
    const int rows = std::min(rows_per_band, height - row);
    if (!BitBlt(target, tx, ty + row, width, rows, source, sx, sy + row, SRCCOPY | CAPTUREBLT)) return FALSE;
  }
  return TRUE;
}

bool copy_from_dc(HDC source, int x, int y, int width, int height, Image& frame) {
  PooledCanvas canvas(width, height);
  if (!canvas->ok()) return false;
  if (!copy_in_bands(canvas->dc(), 0, 0, width, height, source, x, y)) return false;
  canvas->copy_to(frame);
  return true;
}

// The rectangle of all screens. Asking for it costs as much as copying a
// quarter of the game on some systems, and it changes only when a display is
// added or its mode changes, so it is asked at most once a second.
RECT virtual_screen() {
  constexpr std::chrono::milliseconds kFresh{1000};
  struct Known {
    std::mutex mu;
    RECT rect{};
    std::chrono::steady_clock::time_point asked{};
    bool ever = false;
  };
  static Known* known = new Known;  // never destroyed: workers may capture during exit
  const auto now = std::chrono::steady_clock::now();
  {
    std::lock_guard lock(known->mu);
    if (known->ever && now - known->asked < kFresh) return known->rect;
  }
  const int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const RECT rect{x, y, x + GetSystemMetrics(SM_CXVIRTUALSCREEN), y + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  std::lock_guard lock(known->mu);
  known->rect = rect;
  known->asked = now;
  known->ever = true;
  return rect;
}

// The screen at a rectangle (screen coordinates). Only the part on the
// screen and inside `shown` is copied (a docked browser reaches past the left
// edge, and some systems copy nothing at all for a source that does; a page
// zoomed past the browser's viewport is cut off at its edge, and the screen
// beyond it shows something else); the rest of the frame stays black.
bool copy_from_screen(const RECT& r, const RECT& shown, Image& frame) {
  const RECT screen_rect = virtual_screen();
  RECT on_screen_part, visible;
  const int width = r.right - r.left, height = r.bottom - r.top;
  PooledCanvas canvas(width, height);
  if (!canvas->ok()) return false;
  const bool any = IntersectRect(&on_screen_part, &r, &screen_rect) && IntersectRect(&visible, &on_screen_part, &shown);
  if (!any || !EqualRect(&visible, &r)) canvas->fill(0);
  if (any) {
    const win::WindowDc screen(nullptr);
    if (!screen.get()) return false;
    if (!copy_in_bands(canvas->dc(), visible.left - r.left, visible.top - r.top, visible.right - visible.left,
                       visible.bottom - visible.top, screen.get(), visible.left, visible.top))
      return false;
  }
  canvas->copy_to(frame);
  return true;
}

bool copy_from_window_dc(HWND window, const Area& a, Image& frame) {
  const win::WindowDc dc(window, win::WindowDc::Part::kWholeWindow);
  return dc.get() && copy_from_dc(dc.get(), a.x, a.y, a.width, a.height, frame);
}

// Every copy may hang for good: drawing into our bitmap needs the window's
// own thread, and a copy of the screen or of a window's device context goes
// through the display server, which under Wine has been seen to never
// answer one. Never destroyed: workers may capture while the process exits.
BoundedCopies& copies() {
  static auto* c = new BoundedCopies(kHungWindowBound);
  return *c;
}
// The source under which copies of the screen are counted.
const char kTheScreen = 0;

// Runs a copy under the bound. The display thread, asking for one itself,
// does the copy's display work while it waits.
BoundedCopies::Outcome bounded(const void* source, std::function<bool(Image&)> copy, Image& frame) {
  return copies().run(source, std::move(copy), frame, &display_thread());
}

bool copy_from_screen_bounded(const RECT& r, const RECT& shown, Image& frame) {
  const auto copy = [r, shown](Image& f) { return display_thread().run([&] { return copy_from_screen(r, shown, f); }); };
  return bounded(&kTheScreen, copy, frame) == BoundedCopies::Outcome::kCopied;
}

bool copy_from_window_dc_bounded(HWND window, const Area& a, Image& frame) {
  const auto copy = [window, a](Image& f) {
    return display_thread().run([&] { return copy_from_window_dc(window, a, f); });
  };
  return bounded(window, copy, frame) == BoundedCopies::Outcome::kCopied;
}

// Which windows answer a background capture without drawing (some systems
// never draw another process's window into our bitmap), so that later
// captures go to the screen straight away instead of asking again; asked
// again after a while, in case the window starts drawing. Never destroyed,
// as the copies are not.
constexpr std::chrono::milliseconds kDrawsNothingMemo{2000};
struct DrawsNothing {
  std::mutex mu;
  std::map<HWND, std::chrono::steady_clock::time_point> until;
};
DrawsNothing& draws_nothing_memo() {
  static auto* memo = new DrawsNothing;
  return *memo;
}

// Does the window's thread answer at all? SendMessageTimeout waits at most
// the bound, so a hung game never holds the caller longer.
bool answers(HWND window) {
  DWORD_PTR ignored = 0;
  return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, UINT(kHungWindowBound.count()),
                             &ignored) != 0;
}

// The window drawn into a bitmap of its whole size; the frame keeps `area`.
// False when it drew nothing. The drawing waits for the window's thread, so
// only the bitmap is made on the display thread.
bool print_into(HWND window, int width, int height, const Area& area, Image& frame) {
  // From the pool like the screen's copies: a window that draws nothing is
  // asked again every few seconds, and a new bitmap each time costs more
  // than the asking.
  std::optional<PooledCanvas> canvas;
  display_thread().run([&] {
    canvas.emplace(width, height);
    return true;
  });
  if (!(*canvas)->ok()) return false;
  (*canvas)->fill(kCanary);
  if (!PrintWindow(window, (*canvas)->dc(), kRenderFullContent) || (*canvas)->untouched()) return false;
  (*canvas)->copy_to(frame, area);
  return true;
}

// kKnownToDrawNothing: not asked again (see kDrawsNothingMemo), so no time
// passed in which the window could have moved.
enum class PrintOutcome { kDrew, kDrewNothing, kKnownToDrawNothing, kNoAnswer };

PrintOutcome print_window(HWND window, int width, int height, const Area& area, Image& frame) {
  // A window whose drawing is still out past the bound would only start
  // another copy that hangs too.
  if (copies().hung(window)) return PrintOutcome::kNoAnswer;
  DrawsNothing& memo = draws_nothing_memo();
  const auto now = std::chrono::steady_clock::now();
  bool draws_nothing = false;
  {
    std::lock_guard lock(memo.mu);
    auto it = memo.until.find(window);
    draws_nothing = it != memo.until.end() && now < it->second;
  }
  if (!answers(window)) return PrintOutcome::kNoAnswer;
  if (draws_nothing) return PrintOutcome::kKnownToDrawNothing;
  const auto print = [window, width, height, area](Image& f) { return print_into(window, width, height, area, f); };
  switch (bounded(window, print, frame)) {
    case BoundedCopies::Outcome::kCopied:
      return PrintOutcome::kDrew;
    case BoundedCopies::Outcome::kNoAnswer:
      return PrintOutcome::kNoAnswer;
    case BoundedCopies::Outcome::kNotCopied:
      break;
  }
  std::lock_guard lock(memo.mu);
  if (memo.until.size() > 64) memo.until.clear();  // windows come and go
  memo.until[window] = now + kDrawsNothingMemo;
  return PrintOutcome::kDrewNothing;
}

// The window's outer rectangle on the screen; false when it is gone or
// absurd.
bool window_rect(HWND window, RECT& r) {
  if (!window || !IsWindow(window) || !GetWindowRect(window, &r)) return false;
  const int width = r.right - r.left, height = r.bottom - r.top;
  return width > 0 && height > 0 && width <= kMaxFrameSide && height <= kMaxFrameSide;
}

RECT on_screen(const RECT& window, const Area& a) {
  return {window.left + a.x, window.top + a.y, window.left + a.x + a.width, window.top + a.y + a.height};
}

// The part of `r` (screen coordinates, inside `window`) that the window's
// ancestors let show: a child window is cut off where a parent's client area
// ends, as the game is when the page is zoomed past the browser's viewport.
// Empty when nothing of it shows.
RECT shown_by_ancestors(HWND window, RECT r) {
  for (HWND p = GetAncestor(window, GA_PARENT); p && p != GetDesktopWindow(); p = GetAncestor(p, GA_PARENT)) {
    RECT client{};
    if (!GetClientRect(p, &client)) break;
    MapWindowPoints(p, nullptr, reinterpret_cast<POINT*>(&client), 2);
    if (!IntersectRect(&r, &r, &client)) return RECT{};
  }
  return r;
}

std::atomic<int>& transparency_assumed() {
  static std::atomic<int> assumed{-1};  // -1: guess, 0: shown, 1: hidden
  return assumed;
}

bool fully_transparent(HWND top) {
  if (!(GetWindowLongW(top, GWL_EXSTYLE) & WS_EX_LAYERED)) return false;
  BYTE alpha = 255;
  DWORD flags = 0;
  return GetLayeredWindowAttributes(top, nullptr, &alpha, &flags) && (flags & LWA_ALPHA) && alpha == 0;
}

bool cloaked(HWND w) {
  DWORD cloak = 0;
  return SUCCEEDED(DwmGetWindowAttribute(w, DWMWA_CLOAKED, &cloak, sizeof cloak)) && cloak != 0;
}

// Whether a window in front of `top` hides part of `r`. Windows that show
// nothing are no cover: hidden, minimised, fully transparent, cloaked (kept
// visible but not drawn), and click-through overlays, which draw over
// everything with per-pixel transparency and are meant to be looked through.
bool covered(HWND top, const RECT& r) {
  constexpr int kMostWindowsInFront = 4096;  // the z-order may change while it is walked
  int seen = 0;
  for (HWND w = GetWindow(top, GW_HWNDPREV); w && seen < kMostWindowsInFront; w = GetWindow(w, GW_HWNDPREV), ++seen) {
    if (!IsWindowVisible(w) || IsIconic(w)) continue;
    const LONG ex = GetWindowLongW(w, GWL_EXSTYLE);
    if ((ex & WS_EX_LAYERED) && (ex & WS_EX_TRANSPARENT)) continue;
    if (fully_transparent(w) || cloaked(w)) continue;
    RECT wr{}, overlap{};
    if (GetWindowRect(w, &wr) && IntersectRect(&overlap, &wr, &r)) return true;
  }
  return false;
}

// Whether a copy of the screen at `r` would be the window's own pixels: it
// is shown, not minimised, not fully transparent, and nothing else is in
// front of it there.
bool screen_shows(HWND window, const RECT& r) {
  HWND top = GetAncestor(window, GA_ROOT);
  if (!top || !IsWindowVisible(window) || IsIconic(top)) return false;
  if (screen_hides_transparent_windows() && fully_transparent(top)) return false;
  return !covered(top, r);
}

}  // namespace

bool screen_hides_transparent_windows() {
  const int assumed = transparency_assumed().load();
  if (assumed >= 0) return assumed == 1;
  static const bool under_wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
  return !under_wine;
}

void assume_screen_hides_transparent_windows(std::optional<bool> hides) {
  transparency_assumed() = hides ? int(*hides) : -1;
}

namespace {

// Only the part of the window's outer rectangle inside `area` (window
// coordinates; clipped to the rectangle, possibly empty): frame (0, 0) is
// window point `origin`.
bool capture_window_area(HWND window, CaptureMode mode, const Region& area, Image& frame, POINT& origin,
                         Captured& captured) {
  captured = mode == CaptureMode::kScreen ? Captured::kFromScreen : Captured::kFromWindow;
  RECT r{};
  if (!window_rect(window, r)) return false;
  const int width = r.right - r.left, height = r.bottom - r.top;
  Area a = clip_region(area, width, height);
  origin = {a.x, a.y};
  if (a.width == 0) {
    frame = Image();  // nothing of the window is asked for
    return true;
  }

  switch (mode) {
    case CaptureMode::kScreen: {
      const RECT asked = on_screen(r, a);
      return copy_from_screen_bounded(asked, shown_by_ancestors(window, asked), frame);
    }
    case CaptureMode::kWindowDc:
      return copy_from_window_dc_bounded(window, a, frame);
    case CaptureMode::kBackground:
      switch (print_window(window, width, height, a, frame)) {
        case PrintOutcome::kDrew:
          return true;
        case PrintOutcome::kNoAnswer:
          return false;
        case PrintOutcome::kDrewNothing:
          // The window may have moved or changed size while it was asked.
          if (!window_rect(window, r)) return false;
          a = clip_region(area, r.right - r.left, r.bottom - r.top);
          origin = {a.x, a.y};
          if (a.width == 0) {
            frame = Image();
            return true;
          }
          [[fallthrough]];
        case PrintOutcome::kKnownToDrawNothing: {
          // Only what the screen shows of the window must be its own: a
          // part cut off by the browser's edge stays black in the frame, and
          // the rest is played.
          const RECT asked = on_screen(r, a);
          const RECT shown = shown_by_ancestors(window, asked);
          if (IsRectEmpty(&shown) || !screen_shows(window, shown)) {
            captured = Captured::kHidden;
            return false;
          }
          captured = Captured::kFromScreen;
          return copy_from_screen_bounded(asked, shown, frame);
        }
      }
  }
  return false;
}

}  // namespace

bool copies_hang() { return copies().stuck(); }

bool shown_on_screen(HWND window, RECT& whole, RECT& shown) {
  if (!window_rect(window, whole)) return false;
  shown = shown_by_ancestors(window, whole);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor) &&
      !IntersectRect(&shown, &shown, &monitor.rcWork))
    shown = RECT{};
  return true;
}

bool capture_window(HWND window, CaptureMode mode, Image& frame, Captured* captured) {
  POINT origin{};
  Captured how = Captured::kFromWindow;
  const bool got = capture_window_area(window, mode, Region{0, 0, kMaxFrameSide, kMaxFrameSide}, frame, origin, how);
  if (!got && how != Captured::kHidden) how = copies().stuck() ? Captured::kCopyHung : Captured::kNoWindow;
  if (captured) *captured = how;
  return got;
}

}  // namespace vxmr::capture
