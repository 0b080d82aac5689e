/*
 * Captures the bound game window, works out the scale the game is shown at from landmark
 * references, brings each capture back to the game's own size and answers image and text searches
 * on that shared frame. A search goes through locate, which asks current_frame for the shared
 * frame or a new capture; a capture may trigger a scale look (look_due, measure_on,
 * look_for_scale, learn_scale, then settle or keep_unsettled). The search itself runs in
 * remembered, which skips it when the region's hash and the references' version match a stored
 * answer. Each guarded piece of shared state has its own lock: binding_ under mu_, frame_ and
 * spare_ under frame_mu_, memo_ under memo_mu_, and captures under capture_mu_. Any change to the
 * window, the scale, the references or the dictionary calls forget_frames, so no stale frame or
 * answer outlives it.
 */
#include "engine/screen/game_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "base/run_log.h"
#include "engine/core/checkpoint.h"
#include "engine/core/clock.h"
#include "engine/core/outcomes.h"
#include "engine/screen/input.h"
#include "engine/screen/platform.h"
#include "scan/frame_hash.h"
#include "scan/scale_finder.h"

namespace vxmr::engine {
namespace {

// Compares every pixel's rgb_of with the top-left one's and stops at the first difference; an
// empty image also counts as one colour, so measure_on skips it.
bool one_colour(const scan::Image& image) {
  if (image.width() <= 0 || image.height() <= 0) return true;
  const scan::Argb first = scan::rgb_of(image.at(0, 0));
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (scan::rgb_of(image.at(x, y)) != first) return false;
  return true;
}

// Searches remembered at most: regions that move with what was found (the
// band right of a heading) add new ones as the game goes on.
constexpr std::size_t kMostMemos = 512;

// Appends the value's raw bytes, so keys compare bit for bit: a similarity of 0.9 and one a
// rounding step away give different keys.
template <class T>
void append_bytes(std::string& key, const T& value) {
  key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void append_colour(std::string& key, const scan::ColourTarget& c) {
  append_bytes(key, c.colour);
  append_bytes(key, c.tolerance);
}

// What a search looks for, as a key: its kind, its colour and its files or text.
std::string image_key(std::span<const std::string> files, const std::optional<scan::ColourTarget>& colour) {
  // The leading letter keeps kinds apart: 'i' with a delta colour, 'I' without, 't' for text, so a
  // coloured and a plain search of the same files never share answers.
  std::string key(1, colour ? 'i' : 'I');
  if (colour) append_colour(key, *colour);
  // Each name ends in '\0', so {"ab", "c"} and {"a", "bc"} give different keys.
  for (const std::string& f : files) key.append(f).push_back('\0');
  return key;
}

std::string text_key(std::string_view text, const scan::ColourTarget& colour) {
  std::string key(1, 't');
  append_colour(key, colour);
  key.append(text);
  return key;
}

// Everything a search's answer depends on besides the pixels of its region.
std::string memo_key(std::string what, const scan::Area& area, double similarity) {
  std::string key = std::move(what);
  // Separates the search's key from the area's bytes that follow.
  key.push_back('\0');
  const int numbers[] = {area.x, area.y, area.width, area.height};
  append_bytes(key, numbers);
  append_bytes(key, similarity);
  return key;
}

std::string joined(std::span<const std::string> files) {
  std::string out;
  // Files {"a", "b"} give "a|b"; no files give "".
  for (std::size_t i = 0; i < files.size(); ++i) out.append(i ? "|" : "").append(files[i]);
  return out;
}

// Nothing to search without a frame: the area is empty then.
template <class Frame>
scan::Region region_in(const Frame* frame, const SearchArea& where) {
  return frame ? where.in_frame(frame->image.width(), frame->image.height()) : where.in_frame(0, 0);
}

scan::ImageView view_of(const scan::Image& image, const scan::Area& area) {
  scan::ImageView v = image.view();
  // Moves the data pointer to (x, y) at 4 bytes a pixel while keeping the parent's stride, so rows
  // stay aligned; the area must already lie inside the image, as callers clip it.
  v.data += std::ptrdiff_t(area.y) * v.stride + std::ptrdiff_t(area.x) * 4;
  v.width = area.width;
  v.height = area.height;
  return v;
}

}  // namespace

// What a search answered depends on the references too: whatever changes
// them forgets the answers.
void GameView::set_resource_path(std::string_view folder) {
  scanner_.set_resource_path(folder);
  forget_frames();
}

bool GameView::load_dictionary(std::string_view file) {
  const scan::DictionaryLoad load = scanner_.load_dictionary(file);
  const bool loaded = load.ok();
  if (loaded) {
    run_log("dictionary " + std::string(file) + ": " + std::to_string(load.dictionary.size()) + " entries, " +
            std::to_string(load.skipped.size()) + " left out");
  } else {
    run_log("dictionary " + std::string(file) + " not loaded: " + load.error);
  }
  // Forgets even when the load failed, which only costs the next searches their memo.
  forget_frames();
  return loaded;
}

bool GameView::bind(WindowHandle window, capture::CaptureMode mode) {
  // Forgets outside mu_, since forget_frames takes frame_mu_ and memo_mu_; resetting binding_ also
  // brings back the default scale, recognised true and no landmarks.
  forget_frames();
  std::lock_guard lock(mu_);
  binding_ = {};
  binding_.window = window;
  binding_.mode = mode;
  return window != 0;
}

std::pair<int, int> GameView::to_window(int x, int y) const {
  std::shared_ptr<const scan::GameScale> s;
  {
    std::lock_guard lock(mu_);
    s = binding_.scale;
  }
  // The scale is never null: every Binding starts with a default GameScale, and later code only
  // replaces it.
  if (s->unscaled()) return {x, y};
  return {s->window_x(x), s->window_y(y)};
}

int GameView::corner_inset() const { return binding().scale->unscaled() ? 0 : kCornerInset; }

void GameView::set_landmarks(std::vector<std::string> landmarks) {
  std::lock_guard lock(mu_);
  // Landmarks are ignored while nothing is bound; clearing settled hands the next capture's
  // look_due to the restarted ScaleLooks pacing.
  if (binding_.window == 0) return;
  binding_.landmarks = std::move(landmarks);
  binding_.settled = false;
  binding_.looks.restart();
}

std::shared_ptr<const scan::GameScale> GameView::scale() const { return binding().scale; }

bool GameView::scale_settled() const { return binding().settled; }

namespace {

std::string sizes(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

std::string landmark_name(const std::vector<std::string>& landmarks, int i) {
  return i >= 0 && std::size_t(i) < landmarks.size() ? landmarks[std::size_t(i)] : std::string("-");
}

// Equal in percent and in sizes: the same scale, whose references are
// prepared already.
bool same_scale(const scan::GameScale& a, const scan::GameScale& b) {
  return a.percent() == b.percent() && a.window_width() == b.window_width() &&
         a.window_height() == b.window_height() && a.game_width() == b.game_width() &&
         a.game_height() == b.game_height();
}

}  // namespace

void GameView::measure_on(const scan::Image& capture, ScaleLook look) {
  // A copy, so the look runs without mu_; learn_scale checks the window again before applying what
  // was found.
  const Binding b = binding();
  const std::int64_t started = screen_now_ms();
  // Not painted yet: nothing to learn; looked at again on the next capture.
  if (one_colour(capture)) return;
  const scan::ScaleFit fit = look_for_scale(capture, b, look);
  learn_scale(b.window, fit, capture.width(), capture.height(), look, started);
}

scan::ScaleFit GameView::look_for_scale(const scan::Image& capture, const Binding& b, ScaleLook look) {
  const std::filesystem::path folder = scanner_.resource_path();
  // held owns each prepared image for the whole call, so the raw pointers given to find_scale stay
  // valid.
  std::vector<std::shared_ptr<const scan::PreparedImage>> held;
  std::vector<const scan::PreparedImage*> landmarks;
  for (const std::string& file : b.landmarks) {
    held.push_back(scanner_.cache().get(folder, file));
    landmarks.push_back(held.back().get());
  }
  const scan::ScaleSearch depth = look == ScaleLook::kThorough ? scan::ScaleSearch::kThorough
                                                                : scan::ScaleSearch::kLikely;
  // The game's size last settled goes in as the expected size.
  return scan::find_scale(capture.view(), landmarks, kLandmarkSimilarity, depth, {b.game_width, b.game_height});
}

void GameView::learn_scale(WindowHandle window, const scan::ScaleFit& fit, int width, int height, ScaleLook look,
                           std::int64_t started_ms) {
  // On the screen's clock: real time, or a test's.
  const std::int64_t now = screen_now_ms();
  std::string said;
  bool changed = false;
  {
    std::lock_guard lock(mu_);
    if (binding_.window != window) return;  // bound anew meanwhile
    binding_.measured_ms = now;
    const std::shared_ptr<const scan::GameScale> before = binding_.scale;
    const bool was_recognised = binding_.recognised;
    // A fit found settles the scale; otherwise keep_unsettled decides what stands.
    said = fit.found ? settle(binding_, fit, width, height) : keep_unsettled(binding_, fit, width, height);
    // Looks are paced only while unsettled, each recorded with its duration, now minus started_ms.
    if (!binding_.settled) binding_.looks.looked(look, now, now - started_ms);
    // Compares pointers: settle and keep_unsettled keep the old pointer for an equal scale, so
    // re-finding the same scale forgets no frames or memo.
    changed = binding_.scale != before || binding_.recognised != was_recognised;
  }
  // Frames and memo are forgotten only after mu_ is released.
  if (changed) forget_frames();
  if (!said.empty()) run_log(said);
}

std::string GameView::settle(Binding& b, const scan::ScaleFit& fit, int width, int height) {
  auto scale = std::make_shared<const scan::GameScale>(scan::implied_game_scale(width, height, fit.scale, fit.game));
  // A log line is due on the first settlement, after an unrecognised spell, or for a different
  // scale. Example: settled at 125 % in 1600 x 1000 and found at 125 % again gives no line and
  // keeps the pointer.
  const bool news = !b.settled || !b.recognised || !same_scale(*b.scale, *scale);
  if (!b.recognised || !same_scale(*b.scale, *scale)) b.scale = std::move(scale);
  b.recognised = b.settled = true;
  b.said_unsettled = false;
  // Remembered so that keep_unsettled can guess for a window of a new size.
  b.game_width = b.scale->game_width();
  b.game_height = b.scale->game_height();
  if (!news) return {};
  return "zoom: " + std::to_string(b.scale->percent()) + " % (the game's " +
         sizes(b.scale->game_width(), b.scale->game_height()) + " shown in " + sizes(width, height) +
         ", found by " + landmark_name(b.landmarks, fit.landmark) + ")";
}

std::string GameView::keep_unsettled(Binding& b, const scan::ScaleFit& fit, int width, int height) {
  // No landmark in sight (a panel over it, a dialog, the treasure area):
  // a scale that fits this window stands; another that fitted would have
  // been found.
  const bool same_window = b.scale->window_width() == width && b.scale->window_height() == height;
  // For the same window size, once settled or once already reported, nothing changes and nothing
  // is logged again.
  if (same_window && (b.settled || b.said_unsettled)) return {};
  if (!same_window) {
    b.settled = false;
    b.looks.restart();
  }
  b.said_unsettled = true;
  // Without a landmark, a scale that makes the remembered game size fill the window is taken while
  // it exists.
  if (const auto s = scan::scale_of_size(width, height, b.game_width, b.game_height)) {
    auto scale = std::make_shared<const scan::GameScale>(
        scan::implied_game_scale(width, height, *s, {b.game_width, b.game_height}));
    if (!b.recognised || !same_scale(*b.scale, *scale)) b.scale = std::move(scale);
    b.recognised = true;
    return "zoom: no landmark in sight in " + sizes(width, height) + "; taken as " +
           std::to_string(b.scale->percent()) + " % from the window's size (the game's " +
           sizes(b.scale->game_width(), b.scale->game_height()) + ") until one shows";
  }
  b.recognised = false;
  // A 1.0 scale of the window's own size, so the next capture of that size is paced by looks
  // rather than forced into a thorough look by a size mismatch.
  b.scale = std::make_shared<const scan::GameScale>(width, height, 1.0);
  char close[16];
  // The best candidate's similarity, to two decimals for the log; its scale is rounded to a
  // percent, so 1.254 gives 125.
  std::snprintf(close, sizeof close, "%.2f", fit.similarity);
  return "zoom not recognised in " + sizes(width, height) + ": nothing will be clicked until it is; best candidate " +
         (fit.landmark >= 0 ? std::to_string(int(std::lround(fit.scale * 100))) + " % (" +
                                  landmark_name(b.landmarks, fit.landmark) + " " + close + ")"
                            : std::string("none"));
}

ScaleLook GameView::look_due(int width, int height, std::int64_t now_ms) const {
  std::lock_guard lock(mu_);
  const Binding& b = binding_;
  if (b.landmarks.empty()) return ScaleLook::kNone;  // never measured: taken as 100 %
  // A new window size always forces a thorough look, whether settled or not.
  if (width != b.scale->window_width() || height != b.scale->window_height()) return ScaleLook::kThorough;
  if (!b.settled) return b.looks.due(now_ms);
  // A settled scale is looked at again only when both the last look and the last find are at least
  // kUnseenRemeasureMs old. Example: measured at 0, found at 30000, now 70000 gives no look.
  const bool unseen = now_ms - b.measured_ms >= kUnseenRemeasureMs &&
                      now_ms - last_found_ms_.load(std::memory_order_relaxed) >= kUnseenRemeasureMs;
  return unseen ? ScaleLook::kLikely : ScaleLook::kNone;
}

GameView::Binding GameView::binding() const {
  std::lock_guard lock(mu_);
  // Returned by value, so callers read one consistent binding without holding mu_.
  return binding_;
}

WindowHandle GameView::window() const { return binding().window; }

// Each area is hashed once per frame and then found in region_hashes; the lock is needed because
// threads share a frame.
std::uint64_t GameView::Frame::region_hash(const scan::Area& area) {
  std::lock_guard lock(mu);
  for (const auto& [a, h] : region_hashes) {
    if (a.x == area.x && a.y == area.y && a.width == area.width && a.height == area.height) return h;
  }
  const std::uint64_t h = scan::frame_hash(view_of(image, area));
  region_hashes.emplace_back(area, h);
  return h;
}

std::shared_ptr<GameView::Frame> GameView::current_frame(bool fresh) {
  Binding b = binding();
  if (b.window == 0) return nullptr;
  // A frame is current only for the same window, with no input or resume since it was taken and an
  // age within [0, kGameFrameMs); a clock that went back makes it stale.
  auto usable = [&](const std::shared_ptr<Frame>& f) {
    const std::int64_t age = screen_now_ms() - f->taken_ms;
    return f && f->window == b.window && f->inputs_before == input_count() && f->resumes_before == resumes() &&
           age >= 0 && age < kGameFrameMs;
  };
  if (!fresh) {
    std::lock_guard lock(frame_mu_);
    if (frame_ && usable(frame_)) return frame_;
  }
  // Only one capture runs at a time; the second check returns a frame captured by another thread
  // during the wait.
  std::lock_guard one_at_a_time(capture_mu_);
  if (!fresh) {
    // Another thread may have captured while this one waited.
    std::lock_guard lock(frame_mu_);
    if (frame_ && usable(frame_)) return frame_;
  }
  auto frame = std::make_shared<Frame>();
  {
    std::lock_guard lock(frame_mu_);
    // Reuses the pixels of a frame no one holds any more.
    frame->image = std::move(spare_);
  }
  frame->window = b.window;
  frame->inputs_before = input_count();
  frame->resumes_before = resumes();
  frame->taken_ms = screen_now_ms();
  // At 100 % the capture is the game's frame; at another scale it is
  // brought back to the game's size.
  const bool was_scaled = !b.scale->unscaled() || !b.recognised;
  scan::Image& pixels = was_scaled ? window_pixels_ : frame->image;
  if (!capture_into(b, pixels)) return nullptr;
  if (const ScaleLook look = look_due(pixels.width(), pixels.height(), frame->taken_ms); look != ScaleLook::kNone) {
    measure_on(pixels, look);
    // The look may have changed the scale, so the binding is read again.
    b = binding();
  }
  frame->scale = b.scale;
  // The frame is searchable only when the capture's size matches the scale's window size, or the
  // scale is 100 %.
  frame->recognised = b.recognised && (b.scale->unscaled() || (pixels.width() == b.scale->window_width() &&
                                                               pixels.height() == b.scale->window_height()));
  if (!frame->recognised || b.scale->unscaled()) {
    // Not searched, or the game at its own size: the capture as it is.
    if (&pixels != &frame->image) frame->image = std::move(pixels);
  } else {
    // A look that just left 100 % finds the capture in the frame; it is moved out so bring_back
    // can write the frame.
    if (&pixels == &frame->image) window_pixels_ = std::move(frame->image);  // scaled since this capture
    b.scale->bring_back(window_pixels_.view(), frame->image);
  }
  std::lock_guard lock(frame_mu_);
  std::shared_ptr<Frame> previous = std::exchange(frame_, frame);
  // The previous frame's pixels are recycled only when frame_ was its last owner; any frame or
  // last_frame still held keeps its pixels.
  if (previous && previous.use_count() == 1) spare_ = std::move(previous->image);
  return frame;
}

bool GameView::capture_into(const Binding& b, scan::Image& pixels) {
  const capture::Captured captured = platform().capture(b.window, b.mode, pixels);
  count_capture(captured);
  check_on_screen(b.window);
  // Logs only when the outcome differs from the last one told; the first capture always logs.
  if (told_captured_ != captured) {
    told_captured_ = captured;
    run_log(capture::captured_line(captured, b.mode));
  }
  if (!capture::gave_frame(captured)) return false;
  captures_.fetch_add(1, std::memory_order_relaxed);
  return true;
}

void GameView::check_on_screen(WindowHandle window) {
  // A resize, a zoom, a moved task bar or another screen change it; asking
  // costs a few calls to the system, not a capture.
  constexpr std::int64_t kAskEveryMs = 2000;
  const std::int64_t now = screen_now_ms();
  const bool same_window = window == on_screen_window_;
  // Asks at most every 2000 ms for the same window; a different window is asked at once.
  if (same_window && now - on_screen_asked_ms_ < kAskEveryMs) return;
  on_screen_asked_ms_ = now;
  const std::optional<OnScreen> shown = platform().on_screen(window);
  if (!shown) return;
  // For a newly seen window the baseline carries only the shown size, and visibility_line judges
  // the first report against it.
  const OnScreen before = same_window ? told_on_screen_ : OnScreen{shown->width, shown->height};
  on_screen_window_ = window;
  told_on_screen_ = *shown;
  const std::string line = visibility_line(before, *shown);
  if (line.empty()) return;
  run_log(line);
  // The balloon is shown only when the window stops being wholly shown.
  if (!shown->whole() && before.whole()) tell_visibility(visibility_balloon(*shown));
}

std::shared_ptr<const scan::Image> GameView::last_frame() {
  std::lock_guard lock(frame_mu_);
  if (!frame_) return nullptr;
  // Shares ownership of the whole Frame but exposes only its image; while it is held, the frame's
  // use count stays above one, so its pixels are not recycled.
  return std::shared_ptr<const scan::Image>(frame_, &frame_->image);
}

template <class Search>
scan::FindResult GameView::remembered(const std::string& key, std::uint64_t references, Frame& frame,
                                      const scan::Area& area, Search run) {
  // The hash is taken before memo_mu_ is locked, under the frame's own lock.
  const std::uint64_t hash = frame.region_hash(area);
  {
    std::lock_guard lock(memo_mu_);
    if (auto it = memo_.find(key); it != memo_.end()) {
      if (const scan::FindResult* known = it->second.answer(hash, references)) {
        skipped_.fetch_add(1, std::memory_order_relaxed);
        return *known;
      }
    }
  }
  // Runs without memo_mu_; two threads missing the same key may both search and both store an
  // answer.
  const scan::FindResult result = run();
  std::lock_guard lock(memo_mu_);
  // At kMostMemos keys, a new key clears the whole map rather than evicting one entry.
  if (memo_.size() >= kMostMemos && memo_.find(key) == memo_.end()) memo_.clear();
  memo_[key].add(hash, references, result);
  return result;
}

const scan::FindResult* GameView::Memo::answer(std::uint64_t region_hash, std::uint64_t references) const {
  for (std::size_t i = 0; i < count; ++i)
    if (seen[i].region_hash == region_hash && seen[i].references == references) return &seen[i].result;
  return nullptr;
}

void GameView::Memo::add(std::uint64_t region_hash, std::uint64_t references, const scan::FindResult& result) {
  // Keeps at most kContents answers, newest first. Example: [A, B, C, D] plus E gives [E, A, B,
  // C].
  count = std::min(count + 1, kContents);
  std::move_backward(seen.begin(), seen.begin() + std::ptrdiff_t(count - 1), seen.begin() + std::ptrdiff_t(count));
  seen[0] = {region_hash, references, result};
}

void GameView::forget_frames() {
  {
    std::lock_guard lock(frame_mu_);
    // Frames already handed out stay valid for their holders; only the shared one is dropped.
    frame_.reset();
  }
  std::lock_guard lock(memo_mu_);
  memo_.clear();
}

template <class Search, class Describe>
ViewAnswer GameView::locate(const SearchArea& where, std::string what, std::uint64_t references,
                            double similarity, Search search, Describe describe) {
  // The checkpoint comes before any capture.
  checkpoint();
  ViewAnswer answer;
  const auto frame = current_frame();
  const scan::Region region = region_in(frame.get(), where);
  // Only a recognised frame is searched; otherwise the answer stays not seen with a default
  // result.
  if (frame && frame->recognised) {
    // The clipped area keys the memo and the hash, while the search itself gets the unclipped
    // region.
    const scan::Area area = scan::clip_region(region, frame->image.width(), frame->image.height());
    const scan::Spread spread = frame->scale->spread();
    answer.result = remembered(memo_key(std::move(what), area, similarity), references, *frame, area,
                               [&] { return search(frame->image.view(), region, spread); });
    answer.seen = answer.result.found() ? Seen::kFound : Seen::kAbsent;
    // Feeds look_due's check for a scale that has gone unseen.
    if (answer.result.found()) last_found_ms_.store(frame->taken_ms, std::memory_order_relaxed);
  }
  // The observer is told even when nothing was seen, with the unclipped region; the acquire load
  // pairs with set_search_observer's exchange.
  if (SearchObserver* o = observer_.load(std::memory_order_acquire)) {
    SearchCall call = describe();
    call.x1 = region.x1, call.y1 = region.y1, call.x2 = region.x2, call.y2 = region.y2;
    call.similarity = similarity;
    call.result = scan::format_find_result(answer.result);
    call.seen = answer.seen != Seen::kNotSeen;
    o->searched(call);
  }
  return answer;
}

ViewAnswer GameView::locate_image(const SearchArea& where, std::span<const std::string> files,
                                  const std::optional<scan::ColourTarget>& delta_colour, double similarity) {
  // Taken before the search: a file reloaded meanwhile only costs the next
  // search its memo.
  const std::uint64_t references = scanner_.references_version(files);
  return locate(
      where, image_key(files, delta_colour), references, similarity,
      [&](const scan::ImageView& frame, const scan::Region& region, const scan::Spread& spread) {
        return scanner_.find_image(frame, region, files, delta_colour, similarity, spread);
      },
      [&] {
        SearchCall call;
        call.kind = SearchCall::Kind::kImage;
        call.names = joined(files);
        if (delta_colour) call.colour = scan::format_colour_text(*delta_colour);
        return call;
      });
}

ViewAnswer GameView::locate_text(const SearchArea& where, std::string_view text,
                                 const scan::ColourTarget& colour, double similarity) {
  // The dictionary changes only by load_dictionary, which forgets the memo.
  return locate(
      where, text_key(text, colour), 0, similarity,
      [&](const scan::ImageView& frame, const scan::Region& region, const scan::Spread& spread) {
        return scanner_.find_text(frame, region, text, colour, similarity, spread);
      },
      [&] {
        SearchCall call;
        call.kind = SearchCall::Kind::kText;
        call.names = std::string(text);
        call.colour = scan::format_colour_text(colour);
        return call;
      });
}

std::optional<std::uint64_t> GameView::signature_of(Frame* frame, const scan::Area& area) {
  if (!frame) return std::nullopt;
  // Converted to corners and clipped, so the hash covers only pixels inside the frame and shares
  // the frame's cache with searches of the same area.
  const scan::Region r{area.x, area.y, area.x + area.width, area.y + area.height};
  return frame->region_hash(scan::clip_region(r, frame->image.width(), frame->image.height()));
}

std::optional<std::uint64_t> GameView::area_signature(const scan::Area& area) {
  return signature_of(current_frame().get(), area);
}

std::optional<std::uint64_t> GameView::fresh_area_signature(const scan::Area& area) {
  return signature_of(current_frame(true).get(), area);
}

void GameView::unbind() {
  {
    std::lock_guard lock(mu_);
    binding_ = {};
  }
  forget_frames();
}

void GameView::release() {
  unbind();
  // Also drops the prepared reference images, which look_for_scale and searches fetch from the
  // cache again.
  scanner_.cache().clear();
}

GameView& game_view() {
  // Never destroyed: a worker left to end at its next safe point may still be
  // inside a search while the process exits.
  static GameView* the_view = new GameView;
  return *the_view;
}

}  // namespace vxmr::engine
