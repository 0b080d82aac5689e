// One visit of the treasure-hunt event: open it from its banner, join, gather
// ore by its coloured names in the right quarter until the completion text
// shows there, leave the treasure area and close the banner.
#include <array>
#include <string>

#include "engine/clock.h"
#include "engine/game_ops.h"
#include "engine/input.h"
#include "engine/routines/routines.h"
#include "engine/upkeep.h"

namespace vxmr::engine {
namespace {

constexpr std::string_view kBanner = "guanghangongxunbaokaiqi.bmp";
constexpr std::string_view kLargeJoin = "lijicanyuda.bmp";
constexpr std::string_view kIcon = "guanghangongxunbao.bmp";
constexpr std::string_view kJoin = "lijicanyu.bmp";
constexpr std::string_view kLeave = "tuichubaozang.bmp";
constexpr std::string_view kClose = "guanbi.bmp";
constexpr std::string_view kPopups = "shiyong.bmp|zhuangbei.bmp|xianzailingqu.bmp|querengenggai.bmp";
constexpr std::string_view kCloseColour = "9b7d44-000000";
constexpr std::string_view kCompletionColour = "ffffff-000000";

struct Ore {
  std::string_view name;
  std::string_view colour;
};
constexpr std::array<Ore, 6> kOres = {{
    {"青铜矿", "ffd700-000000"},  // bronze ore
    {"黄金矿", "ff9912-000000"},  // gold ore
    {"水晶石", "00ff00-000000"},  // crystal stone
    {"蓝水晶", "1e99ff-000000"},  // blue crystal
    {"火焰石", "ff4500-000000"},  // flame stone
    {"红宝石", "9933fa-000000"},  // ruby
}};

constexpr int kOreClicks = 5;
constexpr int kOreClickPauseMs = 5000;
// Two minutes' worth of the game's frames (3000 pauses, each followed by the
// iteration's searches) in which nothing of the treasure area shows (no ore, no pop-up, no completion text): the visit did not start (the
// join was not found) or the event is over. Gathering then ends instead of
// searching for ever while the task loop keeps this routine the active one.
constexpr int kIdleFramesBeforeGivingUp = 120000 / kGameFrameMs;

}  // namespace

int next_ore(int cursor) {
  const int next = (cursor + 1) % int(kOres.size());
  return next == 0 ? int(kOres.size()) : next;
}

void treasure_hunt() {
  // The game's size and the image set, then the upkeep once per visit.
  refresh_game_size();
  const bool plain = plain_image_set();
  run_upkeep();

  // The banner says the event is open; the large join button is looked for only then.
  if (found(find_image_in(full_region(), in_image_set(kBanner, plain), ""))) {
    click_found(find_image_in(full_region(), in_image_set(kLargeJoin, plain), ""));
  }
  pause_ms(2000);

  // The join button shows while the real pointer is over the icon.
  if (auto icon = found_point(find_image_in(full_region(), in_image_set(kIcon, plain), ""))) {
    move_cursor_to(game_window, icon->x + 5, icon->y + 5);
  }
  pause_ms(2000);

  // Join, then give the treasure area time to load.
  click_found(find_image_in(full_region(), in_image_set(kJoin, plain), ""), 5, 5);
  pause_ms(3000);

  // Gather ore until the completion text shows.
  const std::string_view completion = in_text_set("二十二十", "二十xp", plain);
  const std::string popups = in_image_set(kPopups, plain);
  int ore_cursor = 0;
  int idle_frames = 0;
  std::string last = find_text_in(full_region(), completion, kCompletionColour);
  while (!found(last) && idle_frames < kIdleFramesBeforeGivingUp) {
    ore_cursor = next_ore(ore_cursor);
    const Ore& ore = kOres[size_t(ore_cursor - 1)];
    const std::string name = plain ? std::string(ore.name) : std::string(ore.name) + "xp";
    std::string ore_found = find_text_in(quest_tracker_region(), name, ore.colour);
    const bool ore_seen = found(ore_found);
    if (ore_seen) {
      // A pause of this routine between the clicks sends it back to look for
      // the ore before the next one (click_again); gone, it is clicked no more.
      for (int i = 0; i < kOreClicks && click_again(ore_found, 5, 5); ++i) pause_ms(kOreClickPauseMs);
    }
    const bool popup = click_found(find_image_in(full_region(), popups, ""), 5, 5).has_value();
    last = find_text_in(quest_tracker_region(), completion, kCompletionColour);
    if (!ore_seen && !popup && !found(last)) {
      // Nothing on screen changed hands: searching again before the game
      // draws its next frame would only see the same pixels.
      pause_ms(kGameFrameMs);
      ++idle_frames;
    } else {
      idle_frames = 0;
    }
  }

  // Leave the treasure area.
  click_found(find_image_in(full_region(), in_image_set(kLeave, plain), ""), 5, 5);
  pause_ms(2000);

  // Close the banner with the button in the band right of it.
  if (auto banner = click_found(find_image_in(full_region(), in_image_set(kBanner, plain), ""))) {
    const scan::Region band{banner->x, banner->y - 20, game_width, banner->y + 40};
    click_found(find_image_in(band, in_image_set(kClose, plain), kCloseColour));
  }
}

}  // namespace vxmr::engine
