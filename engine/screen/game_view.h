// The engine's view of the game window: the window bound at start, how it
// is captured, the frame that searches share and the memo of a region's
// faces. One object for the process, called from the user-interface thread,
// the task loop and the routine threads at once.
//
// Searches share frames: a search uses the last capture of the bound window
// while it is younger than one frame of the game (kGameFrameMs), no click or
// cursor move has gone to the game since (input_count) and no paused worker
// has gone on since (resumes); otherwise it
// captures the whole window afresh, and that frame serves the searches after
// it, of any thread. A search whose region shows exactly the pixels that the
// same search saw on one of its last few runs (a hash of the region, taken
// once per frame) gives that answer again without searching. See scan/scanner.h for the search
// rules. Locks are held only to copy or replace what is shared, never across
// a search; captures are made one at a time, so threads that need a new frame
// at once wait for one capture rather than make one each.
#pragma once

#include <array>
#include <chrono>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/window_handle.h"
#include "engine/screen/scale_looks.h"
#include "engine/screen/search_area.h"
#include "engine/screen/visibility.h"
#include "capture/capture_mode.h"
#include "capture/captured.h"
#include "scan/game_scale.h"
#include "scan/scale_finder.h"
#include "scan/scanner.h"

namespace vxmr::engine {

// The game redraws about 25 times a second; a capture or a search repeated
// sooner sees the same pixels.
inline constexpr int kGameFrameMs = 40;
// How similar a landmark must be to settle the scale: as any search's.
inline constexpr double kLandmarkSimilarity = 0.9;

// One search as the game view ran it: what was asked and what it answered.
struct SearchCall {
  enum class Kind { kImage, kText };
  Kind kind = Kind::kImage;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // the region in the frame searched, before clipping
  std::string names;                   // the files joined by '|', or the dictionary text
  std::string colour;                  // "RRGGBB-DDDDDD", or "" for an image search without one
  double similarity = 0;
  std::string result;                  // "index|x|y", or "-1|-1|-1"
  bool seen = true;                    // false: there was no frame to search (the result is "-1|-1|-1")
};

// What a search of the game view answered: found (and where), absent (a
// frame of the game was searched and it is not there), or not seen: there
// was no frame of the game to search, because nothing is bound (the window
// closing), the capture gave none (the window covered, minimised, hung or
// gone, a copy past its bound) or the zoom is not recognised. Not seen says
// nothing of the game: whatever the routines know stands until they see.
enum class Seen { kFound, kAbsent, kNotSeen };
struct ViewAnswer {
  Seen seen = Seen::kNotSeen;
  scan::FindResult result;  // found: the list's index and the match's top-left corner
};

// Sees every search (tests that check what the routines look for, and
// where). Called on the searching thread after the search; it must be safe
// to call from every thread that searches while it is installed.
class SearchObserver {
 public:
  virtual ~SearchObserver() = default;
  virtual void searched(const SearchCall& call) = 0;
};

class GameView {
 public:
  explicit GameView(std::chrono::milliseconds recheck = scan::TemplateCache::kDefaultRecheck) : scanner_(recheck) {}
  void set_resource_path(std::string_view folder);
  // Loads the dictionary file that text searches use; false when the file
  // was refused (the one loaded before stays).
  bool load_dictionary(std::string_view file);

  // Binds the game window: from now on searches capture it in `mode`. False,
  // and nothing bound, for window 0. The game is taken as shown at 100 %
  // until a scale is measured (set_landmarks).
  bool bind(WindowHandle window, capture::CaptureMode mode = capture::CaptureMode::kBackground);
  void unbind();
  // The bound window (0: none).
  WindowHandle window() const;

  // From now on the scale the game is shown at is measured from `landmarks`
  // (reference files always on the game's screen, scan/scale_finder.h), on
  // the captures that searches make: the first capture looks thoroughly.
  // Nothing is captured or measured here, so a start on the window's thread
  // never waits for a sweep; the thread that searches first does. Once a
  // scale is found the run log names it, and every capture is brought back
  // to the game's own size (scan/game_scale.h), so that searches, their
  // areas, found points and click offsets are all in the game's pixels;
  // clicks go to the window pixel that shows the point.
  //
  // With no landmark in sight (a panel or a dialog over the HUD) the scale
  // stands as it was, and where the window has a new size (or the first
  // look) the size says what it is: the game's size last measured (at
  // first its usual size) at 100 % or at a likely scale that fills the
  // window. The run log says so, and searches go on at that scale, so the
  // close or revive click that uncovers a landmark is made. Only where no
  // such scale fills the window do searches find nothing (the run log says
  // so once, with the scale that came closest). Until a landmark settles
  // it, the scale is looked for again as ScaleLooks paces it (scale_looks.h);
  // once settled, again when the window's size changes and when nothing has
  // been found for kUnseenRemeasureMs. A capture of one colour all over
  // (a window that has not painted yet) is not measured.
  static constexpr std::int64_t kUnseenRemeasureMs = 60000;
  void set_landmarks(std::vector<std::string> landmarks);
  // The scale searches use now, and whether a landmark settled it.
  std::shared_ptr<const scan::GameScale> scale() const;
  bool scale_settled() const;
  // The window pixel that shows game pixel (x, y): where a click on it goes.
  std::pair<int, int> to_window(int x, int y) const;
  // How far inside a found reference's top-left corner a click on the corner
  // goes: at a zoom the window pixel that shows the corner may be taken by
  // the browser for the pixel before it (a browser maps a pointer position
  // by dividing it by the zoom, not from the pixel's centre), so such a click
  // goes a few pixels inside, where the button surely is. None at 100 %.
  static constexpr int kCornerInset = 3;
  int corner_inset() const;

  // What the routines ask (game_screen.h): found, with the list's index and
  // the match's top-left corner; absent when nothing matched; not seen when
  // there was no frame to search (ViewAnswer). The area becomes pixels
  // against the frame searched; image files are relative to the resource
  // folder, and the first found wins.
  ViewAnswer locate_image(const SearchArea& where, std::span<const std::string> files,
                          const std::optional<scan::ColourTarget>& delta_colour, double similarity);
  ViewAnswer locate_text(const SearchArea& where, std::string_view text, const scan::ColourTarget& colour,
                         double similarity);
  // A fingerprint of the pixels of `area` (window coordinates, clipped to
  // the frame) in the bound window's frame (no search, and no checkpoint:
  // it belongs to a click): of the shared frame while it is current, else
  // of a fresh capture; nothing when nothing is bound or it cannot be
  // captured.
  std::optional<std::uint64_t> area_signature(const scan::Area& area);
  // The same of a capture made now, whatever is shared: what a wait for the
  // window to redraw compares. The capture becomes the shared frame.
  std::optional<std::uint64_t> fresh_area_signature(const scan::Area& area);

  // Whole-window captures made for searches and signatures so far that gave
  // a frame. Every capture, frame or not, is counted for the day's line
  // (outcomes.h) as it came, and the run log is told when that changes.
  std::uint64_t captures() const { return captures_.load(std::memory_order_relaxed); }
  // Searches answered from the memo of identical regions so far.
  std::uint64_t searches_skipped() const { return skipped_.load(std::memory_order_relaxed); }
  // The pixels of the last capture, whatever its age (nothing before the
  // first): what the last search of any thread looked at. Held, they are not
  // reused for a later capture.
  std::shared_ptr<const scan::Image> last_frame();
  // Unbinds and forgets the cached reference images.
  void release();
  // The search component with the references and the dictionary loaded
  // (the picture of a give-up measures its near miss with them).
  scan::Scanner& scanner() { return scanner_; }

  // Installs an observer of every search (null: none, the default); returns
  // the previous one. The caller keeps it alive until it is replaced and no
  // search that may still be using it is in flight. Without one a search pays
  // one atomic load.
  SearchObserver* set_search_observer(SearchObserver* o) { return observer_.exchange(o, std::memory_order_acq_rel); }

 private:
  struct Binding {
    WindowHandle window = 0;
    capture::CaptureMode mode = capture::CaptureMode::kBackground;
    std::shared_ptr<const scan::GameScale> scale = std::make_shared<const scan::GameScale>();
    bool recognised = true;              // false: no scale fits; nothing is found
    bool settled = false;                // a landmark showed at `scale`, in a window of its size
    std::vector<std::string> landmarks;  // empty: never measured
    ScaleLooks looks;                    // while not settled
    std::int64_t measured_ms = 0;        // screen clock of the last look
    // The game's size as last settled (at first its usual size): what a
    // window of a new size shows while no landmark is in sight.
    int game_width = scan::kUsualGameWidth, game_height = scan::kUsualGameHeight;
    bool said_unsettled = false;         // for the window's size of `scale`
  };
  // A capture of the bound window and what has been worked out of it.
  struct Frame {
    scan::Image image;  // at the game's own size
    std::shared_ptr<const scan::GameScale> scale;
    bool recognised = true;
    WindowHandle window = 0;
    std::int64_t taken_ms = 0;       // screen clock
    std::uint64_t inputs_before = 0;  // input_count() when it was taken
    std::uint64_t resumes_before = 0;  // resumes() when it was taken
    std::mutex mu;                    // guards region_hashes
    std::vector<std::pair<scan::Area, std::uint64_t>> region_hashes;

    std::uint64_t region_hash(const scan::Area& area);
  };
  static std::optional<std::uint64_t> signature_of(Frame* frame, const scan::Area& area);
  // What a search remembers: its answers for the last few different
  // contents of its region, the newest first, each with the version of the
  // references it was worked out with (a reference file replaced on disk
  // makes the same pixels a new question). A routine that opens and closes
  // a panel each cycle shows a region two faces in turn; one answer each
  // spares both searches.
  struct Memo {
    static constexpr std::size_t kContents = 4;
    struct Seen {
      std::uint64_t region_hash = 0;
      std::uint64_t references = 0;
      scan::FindResult result;
    };
    std::array<Seen, kContents> seen{};
    std::size_t count = 0;

    const scan::FindResult* answer(std::uint64_t region_hash, std::uint64_t references) const;
    void add(std::uint64_t region_hash, std::uint64_t references, const scan::FindResult& result);
  };

  Binding binding() const;
  // The shared frame while it is current, else a new capture (shared from
  // then on); null when nothing is bound or the window cannot be captured.
  std::shared_ptr<Frame> current_frame(bool fresh = false);
  // A search of `where` on the current frame for `what` (a key of what is
  // looked for, colour included) with references of version `references`:
  // run by `search`, remembered, and told to the observer as `describe`
  // gives it.
  template <class Search, class Describe>
  ViewAnswer locate(const SearchArea& where, std::string what, std::uint64_t references,
                          double similarity, Search search, Describe describe);
  // The answer of search `key` over `area` of the frame: remembered when the
  // region and the references (their version) are unchanged, else from `run`.
  template <class Search>
  scan::FindResult remembered(const std::string& key, std::uint64_t references, Frame& frame,
                              const scan::Area& area, Search run);
  void forget_frames();
  // A capture of the bound window into `pixels`, counted for the day and
  // told to the run log when frames come otherwise than before; whether it
  // gave a frame. Run with capture_mu_ held.
  bool capture_into(const Binding& b, scan::Image& pixels);
  // Asks what the screen shows of the bound window, at most every few
  // seconds, and tells a change. Run with capture_mu_ held.
  void check_on_screen(WindowHandle window);
  // Looks for the scale on `capture` (the bound window's pixels) and makes
  // what it learns the binding's; run with capture_mu_ held.
  void measure_on(const scan::Image& capture, ScaleLook look);
  // The look itself, for binding `b` (its landmarks, the game's size last
  // measured); no lock held.
  scan::ScaleFit look_for_scale(const scan::Image& capture, const Binding& b, ScaleLook look);
  // What a look begun at started_ms found on a capture of width x height
  // made the binding's, while `window` is still the one bound; the run log
  // told what changed.
  void learn_scale(WindowHandle window, const scan::ScaleFit& fit, int width, int height, ScaleLook look,
                   std::int64_t started_ms);
  // The look at the scale due on a capture of width x height taken at now_ms.
  ScaleLook look_due(int width, int height, std::int64_t now_ms) const;
  // What a look that found `fit` on a capture of width x height makes of the
  // binding `b`; the run log's line, if any.
  std::string settle(Binding& b, const scan::ScaleFit& fit, int width, int height);
  std::string keep_unsettled(Binding& b, const scan::ScaleFit& fit, int width, int height);

  mutable std::mutex mu_;  // guards binding_ only; never held across a capture or search
  Binding binding_;
  std::mutex frame_mu_;    // guards frame_ and spare_
  std::shared_ptr<Frame> frame_;
  // The pixels of a frame no search uses any more, for the next capture to
  // fill: a new buffer of a window's size is fresh pages on every capture.
  scan::Image spare_;
  std::mutex capture_mu_;  // one capture at a time
  std::mutex memo_mu_;     // guards memo_
  std::unordered_map<std::string, Memo> memo_;
  std::atomic<std::uint64_t> captures_{0}, skipped_{0};
  std::optional<capture::Captured> told_captured_;  // guarded by capture_mu_: how frames came, as last told
  // Guarded by capture_mu_: what the screen showed of which window, as last told, and when it was asked.
  WindowHandle on_screen_window_ = 0;
  OnScreen told_on_screen_;
  std::int64_t on_screen_asked_ms_ = 0;
  std::atomic<std::int64_t> last_found_ms_{0};  // screen clock of the last search that found something
  scan::Image window_pixels_;                    // a scaled window's capture, before it is brought back
  scan::Scanner scanner_;
  std::atomic<SearchObserver*> observer_{nullptr};
};

// The one object of the process.
GameView& game_view();

}  // namespace vxmr::engine
