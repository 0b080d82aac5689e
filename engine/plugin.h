// The screen-automation operations the program uses, under their names: one
// object for the process, called from the user-interface thread, the task
// loop and the routine threads at once.
//
// Each search captures the bound window afresh, only as much of it as its
// region covers, and searches that frame (see scan/scanner.h for the search
// rules). Nothing here blocks on another
// caller: the binding is copied under a short lock, captures and searches run
// on the caller's own frame.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform.h"
#include "scan/scanner.h"

namespace vxmr::engine {

// One search as the plug-in ran it: what was asked and what it answered.
struct SearchCall {
  enum class Kind { kImage, kText };
  Kind kind = Kind::kImage;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // the region exactly as passed
  std::string names;                   // file list or dictionary text
  std::string colour;                  // delta colour (image) or colour text (text)
  double similarity = 0;
  int direction = 0;                   // 0 for text searches
  std::string result;
};

// Sees every search (tests that check what the routines look for, and
// where). Called on the searching thread after the search; it must be safe
// to call from every thread that searches while it is installed.
class SearchObserver {
 public:
  virtual ~SearchObserver() = default;
  virtual void searched(const SearchCall& call) = 0;
};

class Plugin {
 public:
  void set_resource_path(std::string_view folder);
  // Loads the dictionary file into a slot; false when the file was refused
  // (the slot keeps what it had).
  bool load_dictionary(int slot, std::string_view file);
  WindowHandle window_under_cursor();
  // display "dx2" | "gdi" | "normal"; mouse and keypad "windows" (clicks are
  // click_at's: posted messages). False, and nothing bound, for other modes.
  bool bind_window(WindowHandle window, std::string_view display, std::string_view mouse, std::string_view keypad,
                   int mode);
  // "index|x|y", or "-1|-1|-1" when nothing was found, nothing is bound or
  // the window could not be captured.
  std::string find_image(int x1, int y1, int x2, int y2, std::string_view files, std::string_view delta_colour,
                         double similarity, int direction);
  std::string find_text(int x1, int y1, int x2, int y2, std::string_view text, std::string_view colour,
                        double similarity);
  // A fingerprint of the bound window's whole frame as it shows now (no
  // search, and no checkpoint: it belongs to a click); nothing when nothing
  // is bound or it cannot be captured.
  std::optional<std::uint64_t> frame_signature();
  void unbind_window();
  // Unbinds and forgets the cached reference images and dictionaries.
  void release_plugin();

  // Installs an observer of every search (null: none, the default); returns
  // the previous one. The caller keeps it alive until it is replaced and no
  // search that may still be using it is in flight. Without one a search pays
  // one atomic load.
  SearchObserver* set_search_observer(SearchObserver* o) { return observer_.exchange(o, std::memory_order_acq_rel); }

  scan::Scanner& scanner() { return scanner_; }
  WindowHandle bound_window() const;

 private:
  struct Binding {
    WindowHandle window = 0;
    DisplayMode display = DisplayMode::kBackground;
  };
  Binding binding() const;
  bool capture(const scan::Region& area, AreaCapture& out) const;
  void report(SearchCall::Kind kind, int x1, int y1, int x2, int y2, std::string_view names,
              std::string_view colour, double similarity, int direction, const std::string& result) const;

  mutable std::mutex mu_;  // guards binding_ only; never held across a capture or search
  Binding binding_;
  scan::Scanner scanner_;
  std::atomic<SearchObserver*> observer_{nullptr};
};

// The one object of the process.
Plugin& plugin();

}  // namespace vxmr::engine
