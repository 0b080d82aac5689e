// How the routines see the game: they ask for a reference (images or a
// dictionary text, named once in routines/references.h) in a part of the
// game window, get where it is or nothing, and click what they found.
//
//   capture -> frame -> search -> point -> click
//
// and where each step lives in this folder, the screen wing:
//
//   capture  platform.h     the system seam: Platform::capture of the bound
//                           window (platform_win.cpp over capture/capture_win.h;
//                           tests install the practice game's world)
//   frame    game_view.h    GameView, one for the process: the window bound
//                           at start (binding.h), its capture mode, the frame
//                           that searches share and the memo of a region's
//                           faces; the frame's size is the game's size
//   search   search_area.h  where to look, in the window's terms, made pixels
//                           against that frame; scan/scanner.h searches
//   point    game_screen.h  this file: a Found, the match's corner
//   click    game_screen.h  GameScreen::click, through input.h (posted mouse
//                           messages); redraw.h makes the next look wait for
//                           the window to draw what the click did
//
// The wing knows nothing of what the routines play: the rule of what the game
// refuses comes in as the start's click guard (engine_config.h).
//
// - Every search is made on a frame of the bound window. The game view shares
//   frames: one capture serves every search made within one frame of the
//   game, by any thread, and no search sees a frame taken before the last
//   click or cursor move (game_view.h).
// - A Found remembers how it was searched: a routine paused between the
//   search and the click comes back to a screen that may have changed, so it
//   looks again and clicks what it finds then, or nothing.
// - After a click, the routine's next look waits for the window to draw
//   what the click did (redraw.h). A click waits before it while another
//   routine's upkeep acts on the game, then looks again (upkeep_turn.h).
// - Before a click, the click guard may veto it: a click the game refuses
//   changes nothing, yet the routine would take it for done. A click dropped
//   so costs a frame of the game, like any step, so a routine that meets a
//   refusing dialog in a loop never spins; the routine learns of it from
//   refused_clicks().
//
// Every search and click passes the calling worker's checkpoint.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/engine_config.h"
#include "engine/screen/game_view.h"
#include "engine/screen/input.h"
#include "engine/screen/search_area.h"
#include "scan/colour_text.h"
#include "scan/search_types.h"

namespace vxmr::engine {

inline constexpr double kSimilarity = 0.9;

// A point of the game window.
struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

// The reference images of a list, by file stem, named in the plain set:
// "renwu" is renwu.bmp there and renwu_xp.bmp in the _xp set. At most
// kMost, in the order they are tried; the first found wins.
class Stems {
 public:
  static constexpr std::size_t kMost = 8;

  constexpr Stems() = default;
  constexpr Stems(std::initializer_list<std::string_view> stems) : count_(stems.size()) {
    if (stems.size() > kMost) throw "more reference images in one list than Stems holds";  // a compile error
    std::size_t i = 0;
    for (std::string_view s : stems) stems_[i++] = s;
  }
  constexpr const std::string_view* begin() const { return stems_.data(); }
  constexpr const std::string_view* end() const { return stems_.data() + count_; }
  constexpr std::size_t size() const { return count_; }
  constexpr bool operator==(const Stems& o) const { return std::equal(begin(), end(), o.begin(), o.end()); }

 private:
  std::array<std::string_view, kMost> stems_{};
  std::size_t count_ = 0;
};

// The files of the list in the chosen set: "_xp" goes before ".bmp" in the
// _xp set.
std::vector<std::string> reference_files(const Stems& stems, bool plain);

// Reference images.
struct ImageRef {
  Stems files;
  // The caption's colour: reference and screen are compared as ink of that
  // colour or not. None: pixels are compared within a tolerance.
  std::optional<scan::ColourTarget> delta_colour = std::nullopt;
  SearchArea area = SearchArea::kWholeGame;  // unless the call says
  double similarity = kSimilarity;
};

// A dictionary text, with its entry in each image set.
struct TextRef {
  std::string_view plain_text;
  std::string_view xp_text;
  scan::ColourTarget colour;  // the text's ink
  SearchArea area = SearchArea::kWholeGame;
  double similarity = kSimilarity;
};

// Either kind, where it does not matter which (a cue of the task loop).
using Reference = std::variant<ImageRef, TextRef>;

// A reference found on screen. The reference it names must outlive it (the
// catalogue's entries are constants).
struct Found {
  // The match's top-left corner in the game's own pixels: the frame brought
  // back to the game's size (docs/zoom.md), as at 100 %. A click maps it to
  // the window pixel that shows it.
  Point at;
  int index = 0;  // which image of the list matched (0 for a text)

  // Whether it was found as these reference images.
  bool is(const ImageRef& ref) const;

 private:
  friend class GameScreen;
  Reference what_;
  SearchArea where_ = SearchArea::kWholeGame;
  std::uint64_t pauses_ = 0;  // how often the worker had been paused when it was found
};

// What a search answered (game_view.h's Seen): found, and where; absent,
// looked for on a frame of the game and not there; or not seen, with no
// frame of the game to look at (the window minimised, covered, hung or
// closing, the zoom unrecognised). It reads like an optional Found, so a
// routine that only acts on what it finds clicks it as before; a routine
// that concludes from something being gone asks absent(), which not seen
// never is: a look that saw nothing counts as nothing.
class Look {
 public:
  Look() = default;  // not seen
  static Look absent_one() { return Look(Seen::kAbsent); }
  Look(const Found& found) : seen_(Seen::kFound), found_(found) {}  // NOLINT: a found thing is a look

  bool has_value() const { return found_.has_value(); }
  explicit operator bool() const { return has_value(); }
  const Found& operator*() const { return *found_; }
  const Found* operator->() const { return &*found_; }
  // What a click takes: the thing found, or nothing to click.
  operator std::optional<Found>() const { return found_; }  // NOLINT: clicks take what was found

  Seen seen() const { return seen_; }
  // Looked for on a frame of the game, and not there.
  bool absent() const { return seen_ == Seen::kAbsent; }
  // No frame of the game to look at: neither found nor absent.
  bool not_seen() const { return seen_ == Seen::kNotSeen; }

 private:
  explicit Look(Seen seen) : seen_(seen) {}
  Seen seen_ = Seen::kNotSeen;
  std::optional<Found> found_;
};

// What the calling thread looked for last, and where: the picture of a
// give-up shows it (give_ups.h).
struct LastLook {
  bool valid = false;
  Reference what;
  SearchArea where = SearchArea::kWholeGame;
  bool plain = true;
};
LastLook last_look();

class GameScreen {
 public:
  // The image set and the click guard of the current configuration.
  GameScreen();
  explicit GameScreen(bool plain_image_set, ClickGuard guard = nullptr) : plain_(plain_image_set), guard_(guard) {}

  Look find(const ImageRef& ref) const { return find(ref, ref.area); }
  Look find(const ImageRef& ref, const SearchArea& where) const;
  Look find(const TextRef& ref) const { return find(ref, ref.area); }
  Look find(const TextRef& ref, const SearchArea& where) const;
  Look find(const Reference& ref) const;

  // Clicks the game window at the found point plus (dx, dy); the next look
  // waits for the window to draw what the click did. The point clicked
  // (before the offset, in the game's pixels as Found::at), or nothing when nothing was found or the click
  // guard says the game would refuse the click. Paused since it was found,
  // the routine looks again first and clicks what it finds then, if
  // anything.
  std::optional<Point> click(std::optional<Found> found, int dx = 0, int dy = 0) const;
  // The same with no wait for the redraw owed, for a click made again and
  // again with long pauses between: `found` becomes what was looked up again
  // after a pause, so the next click goes where the element is now.
  std::optional<Point> click_again(std::optional<Found>& found, int dx = 0, int dy = 0) const;

  // Rests the real pointer on what was found, plus (dx, dy): some elements
  // show more while the pointer is over them. PointerRest lends the pointer
  // with the player's consent.
  void rest_pointer_on(const Found& found, int dx = 0, int dy = 0) const;

  // How many clicks this screen has dropped because the revive dialog
  // showed: a routine that cannot wait for the next upkeep pass compares it
  // before and after its step, and has the dialog answered.
  int refused_clicks() const { return refused_; }

 private:
  Look search(const Reference& what, const SearchArea& where) const;
  std::optional<Point> click_found(std::optional<Found>& found, int dx, int dy, bool wait_for_redraw) const;

  bool plain_;
  ClickGuard guard_;
  mutable int refused_ = 0;  // the screen is the calling routine's own
};

// The real pointer borrowed from the player for as long as the object lives.
// It is taken only once the player's hand has rested for the idle time (the
// player's watch; at once while that is off), then rests on what was found,
// plus (dx, dy). When the object goes, the pointer goes back where the player
// left it, unless it has been moved from where it rested (the player has it
// then) or the player has the game; with the watch off it stays.
class PointerRest {
 public:
  PointerRest(const GameScreen& screen, const Found& found, int dx = 0, int dy = 0);
  ~PointerRest();
  PointerRest(const PointerRest&) = delete;
  PointerRest& operator=(const PointerRest&) = delete;

 private:
  std::optional<ScreenPoint> before_, rested_;
};

}  // namespace vxmr::engine
