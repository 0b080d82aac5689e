#include "engine/screen/game_screen.h"

#include <string>
#include <type_traits>

#include "engine/core/checkpoint.h"
#include "engine/core/clock.h"
#include "engine/core/engine_config.h"
#include "engine/screen/game_view.h"
#include "engine/screen/input.h"
#include "engine/screen/player_watch.h"
#include "engine/screen/redraw.h"
#include "engine/core/upkeep_turn.h"

namespace vxmr::engine {
namespace {

std::uint64_t pauses_so_far() {
  const Gate* g = current_gate();
  return g ? g->waits() : 0;
}

// Trivially destructible members only: thread-locals with destructors are
// unsafe on one of our toolchains.
thread_local LastLook t_last_look;
static_assert(std::is_trivially_destructible_v<LastLook>);

constexpr std::string_view kPlainExtension = ".bmp";
constexpr std::string_view kXpExtension = "_xp.bmp";

}  // namespace

LastLook last_look() { return t_last_look; }

std::vector<std::string> reference_files(const Stems& stems, bool plain) {
  std::vector<std::string> files;
  files.reserve(stems.size());
  for (std::string_view stem : stems) files.push_back(std::string(stem).append(plain ? kPlainExtension : kXpExtension));
  return files;
}

bool Found::is(const ImageRef& ref) const {
  const auto* image = std::get_if<ImageRef>(&what_);
  return image && image->files == ref.files;
}

GameScreen::GameScreen() : plain_(plain_image_set()), guard_(current_config()->click_guard) {}

Look GameScreen::search(const Reference& what, const SearchArea& where) const {
  settle_redraw();  // a look after this thread's click sees what the click did
  t_last_look = {true, what, where, plain_};
  ViewAnswer a;
  if (const auto* image = std::get_if<ImageRef>(&what)) {
    a = game_view().locate_image(where, reference_files(image->files, plain_), image->delta_colour,
                                 image->similarity);
  } else {
    const auto& text = std::get<TextRef>(what);
    a = game_view().locate_text(where, plain_ ? text.plain_text : text.xp_text, text.colour, text.similarity);
  }
  if (a.seen == Seen::kNotSeen) return Look();
  if (a.seen == Seen::kAbsent) return Look::absent_one();
  const scan::FindResult& r = a.result;
  Found f;
  f.at = {r.x, r.y};
  f.index = r.index;
  f.what_ = what;
  f.where_ = where;
  f.pauses_ = pauses_so_far();
  return f;
}

Look GameScreen::find(const ImageRef& ref, const SearchArea& where) const { return search(ref, where); }

Look GameScreen::find(const TextRef& ref, const SearchArea& where) const { return search(ref, where); }

Look GameScreen::find(const Reference& ref) const {
  return std::visit([&](const auto& r) { return find(r); }, ref);
}

std::optional<Point> GameScreen::click_found(std::optional<Found>& found, int dx, int dy,
                                             bool wait_for_redraw) const {
  // Another routine's upkeep has acted meanwhile: what was found may be gone.
  if (wait_for_upkeep_of_others() && found) found = search(found->what_, found->where_);
  bool refused = false;
  for (;;) {
    checkpoint();  // a pause waits here, before anything is clicked
    if (!found) break;
    if (found->pauses_ == pauses_so_far()) {
      refused = guard_ && guard_(*this, *found);
      if (found->pauses_ == pauses_so_far()) break;
    }
    found = search(found->what_, found->where_);  // paused since it was found: look again
  }
  if (refused) {
    // The dialog will not go before a revival: looking again at once would
    // only see it again.
    ++refused_;
    pause_ms(kGameFrameMs);
  }
  if (!found || refused) return std::nullopt;
  // From the checkpoint above to the click nothing waits: the click is made
  // on what was just checked.
  // An offset of 0 is the reference's corner: a few pixels inside it at a zoom.
  const int inset = game_view().corner_inset();
  const int x = found->at.x + (dx == 0 ? inset : dx), y = found->at.y + (dy == 0 ? inset : dy);
  const scan::Area patch = redraw_patch(x, y);
  const auto before = wait_for_redraw ? game_view().area_signature(patch) : std::nullopt;
  const auto [wx, wy] = game_view().to_window(x, y);  // the game's pixel, where the window shows it
  post_click(game_view().window(), wx, wy);
  owe_redraw(before, patch);
  return found->at;
}

void GameScreen::rest_pointer_on(const Found& found, int dx, int dy) const {
  const auto [wx, wy] = game_view().to_window(found.at.x + dx, found.at.y + dy);
  move_cursor_to(game_view().window(), wx, wy);
}

PointerRest::PointerRest(const GameScreen& screen, const Found& found, int dx, int dy) {
  // Each wait passes the checkpoint: a stop ends it, and while the player
  // has the game the routine waits there instead.
  while (!player_hand_idle()) screen_wait_ms(kGameFrameMs);
  // With the watch off the pointer stays where it rested, as it always did.
  if (player_watch_on()) before_ = cursor_position();
  screen.rest_pointer_on(found, dx, dy);
  rested_ = cursor_position();
}

PointerRest::~PointerRest() {
  if (!before_ || !rested_ || every_worker_paused(PauseReason::kPlayer)) return;
  if (cursor_position() != rested_) return;  // moved since: where it is now is the player's choice
  put_cursor_back(*before_);
}

std::optional<Point> GameScreen::click(std::optional<Found> found, int dx, int dy) const {
  return click_found(found, dx, dy, true);
}

std::optional<Point> GameScreen::click_again(std::optional<Found>& found, int dx, int dy) const {
  return click_found(found, dx, dy, false);
}

}  // namespace vxmr::engine
