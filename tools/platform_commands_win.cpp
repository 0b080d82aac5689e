// vxmr-tool's commands that need Windows: capturing a live window, clicking
// into it, and live frames for the find commands.
#include <windows.h>
#include <shellapi.h>

#include <charconv>
#include <optional>
#include <cstdlib>
#include <string>

#include "base/file_path.h"
#include "base/wide_win.h"
#include "engine/screen/input.h"
#include "scan/bmp.h"
#include "capture/capture_win.h"
#include "tools/tool_commands.h"

namespace vxmr::tool {
namespace {

// "0x1A2B" is read in base 16 and "42" in base 10. "0x" alone is too short to lose its prefix and
// fails as a decimal, and so do "12ab" (text left over) and "" (nothing read).
std::optional<long long> to_number(std::string_view s) {
  // Decimal, or hexadecimal with 0x (window handles are usually shown so).
  int base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s.remove_prefix(2);
    base = 16;
  }
  long long v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return v;
}

// The number is taken as a raw handle value; an unreadable string, 0, or a value that names no
// window now gives nullopt after the message goes to err.
std::optional<HWND> parse_window(std::string_view s, std::ostream& err) {
  auto v = to_number(s);
  HWND w = v ? reinterpret_cast<HWND>(static_cast<INT_PTR>(*v)) : nullptr;
  if (!w || !IsWindow(w)) {
    err << "no window " << s << "\n";
    return std::nullopt;
  }
  return w;
}

// Picks the window one of three ways, captures it in the chosen mode (background unless told
// otherwise) and writes a BMP. The summary line says when the pixels were copied from the screen
// rather than drawn by the window.
int capture_command(Args a, std::ostream& out, std::ostream& err) {
  // (--title TEXT | --point X,Y | --window HANDLE) [--mode dx2|gdi|normal] OUT.bmp
  if (a.size() != 3 && a.size() != 5) {
    err << "capture needs (--title TEXT | --point X,Y | --window HANDLE) [--mode dx2|gdi|normal] OUT.bmp\n";
    return kExitError;
  }
  HWND window = nullptr;
  if (a[0] == "--title") {
    // The UTF-8 title is widened first, and FindWindowW then looks for a top-level window whose
    // whole title equals it.
    window = FindWindowW(nullptr, vxmr::widen(a[1]).c_str());
  } else if (a[0] == "--point") {
    const size_t comma = a[1].find(',');
    auto x = to_number(a[1].substr(0, comma));
    // Without a comma y stays empty, so "100" alone is refused, while "100,200" picks the window
    // at that screen point.
    auto y = comma == std::string_view::npos ? std::nullopt : to_number(a[1].substr(comma + 1));
    if (!x || !y) {
      err << "--point takes X,Y\n";
      return kExitError;
    }
    window = WindowFromPoint(POINT{LONG(*x), LONG(*y)});
  } else if (a[0] == "--window") {
    auto w = parse_window(a[1], err);
    if (!w) return kExitError;
    window = *w;
  } else {
    err << "unknown window choice " << a[0] << "\n";
    return kExitError;
  }
  if (!window) {
    err << "no such window\n";
    return kExitError;
  }
  capture::CaptureMode mode = capture::CaptureMode::kBackground;
  if (a.size() == 5) {
    // In the five-argument form a[2] must be exactly "--mode", and the output file is still
    // a.back().
    auto m = a[2] == "--mode" ? capture::parse_capture_mode(a[3]) : std::nullopt;
    if (!m) {
      err << "--mode takes dx2, gdi or normal\n";
      return kExitError;
    }
    mode = *m;
  }
  scan::Image frame;
  // capture_window sets this to where the pixels came from, which picks both the failure message
  // and the note on success.
  capture::Captured captured = capture::Captured::kFromWindow;
  if (!capture::capture_window(window, mode, frame, &captured)) {
    err << (captured == capture::Captured::kHidden
                ? "the window does not draw itself, and the screen does not show it (transparent, minimised or "
                  "covered)\n"
                : "the window could not be captured (gone or not answering)\n");
    return kExitError;
  }
  const std::string why = scan::write_bmp_file(vxmr::utf8_path(a.back()), frame.view());
  if (!why.empty()) {
    err << a.back() << ": " << why << "\n";
    return kExitError;
  }
  // The handle is printed in hex, as the --window argument takes it back.
  out << "window 0x" << std::hex << reinterpret_cast<UINT_PTR>(window) << std::dec << " " << frame.width() << "x"
      << frame.height() << (captured == capture::Captured::kFromScreen ? " (copied from the screen)" : "") << "\n";
  return kExitOk;
}

int click_command(Args a, std::ostream& out, std::ostream& err) {
  if (a.size() != 3) {
    err << "click needs HANDLE X Y\n";
    return kExitError;
  }
  // The window is parsed first, so a bad handle gives its own message before the coordinates are
  // looked at.
  auto w = parse_window(a[0], err);
  auto x = to_number(a[1]), y = to_number(a[2]);
  if (!w) return kExitError;
  if (!x || !y) {
    err << "X and Y must be integers\n";
    return kExitError;
  }
  // X and Y are client coordinates of that window, narrowed to int.
  engine::click_at(reinterpret_cast<WindowHandle>(*w), int(*x), int(*y));
  out << "clicked\n";
  return kExitOk;
}

constexpr Command kCommands[] = {
    {"capture", "(--title TEXT | --point X,Y | --window HANDLE) [--mode dx2|gdi|normal] OUT.bmp",
     "save a window's pixels as the assistant sees them", capture_command},
    {"click", "HANDLE X Y", "one left click posted at client point X,Y of a window", click_command},
};

}  // namespace

std::span<const Command> platform_commands() { return kCommands; }

// Serves "--window HANDLE" in find-image and find-text: the mode is always background, and the
// handle must name a window that exists now.
bool capture_window_frame(std::string_view handle, scan::Image* frame, std::ostream& err) {
  auto w = parse_window(handle, err);
  if (!w) return false;
  if (!capture::capture_window(*w, capture::CaptureMode::kBackground, *frame)) {
    err << "the window could not be captured (gone or not answering)\n";
    return false;
  }
  return true;
}

std::vector<std::string> program_arguments(int, char**) {
  // argv is in the ANSI code page; the UTF-16 command line has every name.
  int argc = 0;
  // The UTF-16 array holds the program name at index 0, which is skipped to match argv + 1 in the
  // build without a window system. The array is a single block, freed with one LocalFree.
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  std::vector<std::string> out;
  for (int i = 1; i < argc; ++i) out.push_back(vxmr::narrow(argv[i]));
  LocalFree(argv);
  return out;
}

}  // namespace vxmr::tool
