#include "engine/game_ops.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "engine/checkpoint.h"
#include "engine/input.h"
#include "engine/plugin.h"
#include "engine/redraw.h"

namespace vxmr::engine {
namespace {

// A worker's last search: how to make it again, what it answered, and how
// often the worker had been paused when it answered. Kept with the worker's
// gate (see Gate::memory); a thread without a gate is never paused, so it
// never needs to look again and keeps nothing.
struct LastSearch {
  std::function<std::string()> again;
  std::string result;
  std::uint64_t pauses = 0;
};

LastSearch* last_search() {
  Gate* g = current_gate();
  if (!g) return nullptr;
  std::shared_ptr<void>& memory = g->memory();
  if (!memory) memory = std::make_shared<LastSearch>();
  return static_cast<LastSearch*>(memory.get());
}

std::uint64_t pauses_so_far() {
  const Gate* g = current_gate();
  return g ? g->waits() : 0;
}

std::string search(std::function<std::string()> how) {
  std::string result = how();
  if (LastSearch* last = last_search()) *last = {std::move(how), result, pauses_so_far()};
  return result;
}

}  // namespace

std::string find_image_in(const scan::Region& r, std::string_view files, std::string_view delta_colour) {
  return search([r, files = std::string(files), colour = std::string(delta_colour)] {
    return plugin().find_image(r.x1, r.y1, r.x2, r.y2, files, colour, kSimilarity, kDirection);
  });
}

std::string find_text_in(const scan::Region& r, std::string_view text, std::string_view colour) {
  return search([r, text = std::string(text), colour = std::string(colour)] {
    return plugin().find_text(r.x1, r.y1, r.x2, r.y2, text, colour, kSimilarity);
  });
}

namespace {

std::optional<Point> click_result(std::string& result, int dx, int dy, bool wait_for_it) {
  for (;;) {
    checkpoint();  // a pause waits here, before anything is clicked
    const LastSearch* last = last_search();
    const bool from_last_search = last && last->again && result == last->result;
    if (!from_last_search || pauses_so_far() == last->pauses) break;
    result = search(last->again);  // paused since it was found: look again
  }
  auto p = found_point(result);
  if (!p) return p;
  // From the checkpoint above to the click nothing waits: the click is made
  // on what was just checked.
  const auto before = wait_for_it ? plugin().frame_signature() : std::nullopt;
  post_click(game_window, p->x + dx, p->y + dy);
  wait_for_redraw(before);
  return p;
}

}  // namespace

std::optional<Point> click_again(std::string& find_result, int dx, int dy) {
  return click_result(find_result, dx, dy, false);
}

std::optional<Point> click_found(std::string_view find_result, int dx, int dy) {
  std::string result(find_result);
  return click_result(result, dx, dy, true);
}

}  // namespace vxmr::engine
