/*
 * Holds start-up arithmetic that needs no window. It turns a GetVersion value into a code, derives
 * the docked rectangles of assistant and browser from the screen metrics, and converts a local
 * date-time to a count of seconds. That count becomes the first-run stamp, which is written to the
 * settings file only while the stored value is "0".
 */
#include "app/startup_logic.h"

#include <cmath>

namespace vxmr::app {
namespace {

constexpr int kStripWidth = 180;        // the assistant's designed width
constexpr int kBrowserOverhang = 20;    // the browser's left edge lies beyond the screen's
constexpr double kVersionEpsilon = 1e-7;

// Days from 1970-01-01 to y-m-d in the proleptic Gregorian calendar.
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  // Counts years from March, so that January and February belong to the year before and a leap day
  // falls last; for 1970-01-01, y becomes 1969, doy is 306 and the result is 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + std::int64_t(doe) - 719468;
}

}  // namespace

int classify_os_version(std::uint32_t v) {
  // The low word holds the version: major in its low byte, minor in its high byte.
  const std::uint32_t low = (v << 16) >> 16;
  const int major = int(low & 0xff);
  const int minor = int((low & 0xff00) >> 8);
  const double version = major + minor / 10.0;
  static constexpr double kKnown[] = {5.0, 5.1, 5.2, 6.0, 6.1, 6.2};
  for (int i = 0; i < 6; ++i) {
    if (std::fabs(version - kKnown[i]) <= kVersionEpsilon) return i + 1;
  }
  return -1;
}

int assistant_strip_width(int dpi) { return scale_for_dpi(kStripWidth, dpi); }

LayoutRect assistant_dock_rect(const ScreenMetrics& m) {
  const int width = assistant_strip_width(m.dpi);
  return {m.screen_width - width, 0, width, m.screen_height - m.taskbar_height};
}

LayoutRect browser_dock_rect(const ScreenMetrics& m) {
  const int overhang = scale_for_dpi(kBrowserOverhang, m.dpi);
  // At 96 DPI on a 1366-wide screen this gives x -20 and width 1206, so the right edge is at 1186,
  // where the assistant's strip begins.
  return {-overhang, 0, m.screen_width - assistant_strip_width(m.dpi) + overhang,
          m.screen_height - m.taskbar_height};
}

std::int64_t to_unix_time(const LocalDateTime& t) {
  constexpr std::int64_t kOriginOffset = 8 * 3600;  // the count starts at 08:00:00
  const std::int64_t days = days_from_civil(t.year, unsigned(t.month), unsigned(t.day));
  // For example, 1970-01-02 00:00:00 gives 86400 - 28800 = 57600.
  return days * 86400 + t.hour * 3600 + t.minute * 60 + t.second - kOriginOffset;
}

BrowserChoice choose_browser(bool browser_started, WindowHandle foreground, bool foreground_is_ours,
                             WindowHandle started_browser) {
  const std::string start = browser_started ? "" : "the browser did not start; ";
  // A foreground window that belongs to this process is skipped, and then the started browser's
  // window is tried, so the result is 0 only when neither is usable.
  if (foreground != 0 && !foreground_is_ours) {
    return {foreground, start + (browser_started ? "the browser is the window in front"
                                                 : "the window in front is taken for the browser")};
  }
  const std::string front =
      foreground == 0 ? "no window is in front" : "the window in front is the assistant's own";
  if (started_browser != 0) return {started_browser, start + front + "; the browser is the one that was started"};
  return {0, start + front + "; no browser taken until start finds the game"};
}

std::string first_run_stamp(const SettingsFile& settings, const LocalDateTime& now) {
  std::string stamp = settings.read(setting_key::kInstallTime);
  if (stamp == "0") {
    settings.write(setting_key::kInstallTime, std::to_string(to_unix_time(now)));
    // Returns what the file holds after the write, not the computed number.
    stamp = settings.read(setting_key::kInstallTime);
  }
  return stamp;
}

}  // namespace vxmr::app
