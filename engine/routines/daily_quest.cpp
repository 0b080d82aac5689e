// Daily quests: the quest button whenever it shows, the pop-ups quests raise
// (use, equip, claim now, confirm change), and the daily entry beside its
// marker in the quest tracker.
#include "engine/clock.h"
#include "engine/game_ops.h"
#include "engine/routines/routines.h"
#include "engine/upkeep.h"

namespace vxmr::engine {
namespace {

constexpr std::string_view kQuestButton = "renwu.bmp";
constexpr std::string_view kPopups = "shiyong.bmp|zhuangbei.bmp|xianzailingqu.bmp|querengenggai.bmp";
// Dark captions on light pop-up buttons: the mask keeps what is near black.
constexpr std::string_view kPopupColour = "000000-c6c2b4";
constexpr std::string_view kMarkerColour = "ff8888-000000";

}  // namespace

void daily_quest() {
  for (int cycle = 1; cycle <= kQuestCycles; ++cycle) {
    refresh_game_size();
    const bool plain = plain_image_set();
    run_upkeep();
    click_found(find_image_in(full_region(), in_image_set(kQuestButton, plain), ""));
    click_found(find_image_in(full_region(), in_image_set(kPopups, plain), kPopupColour), 5, 5);
    click_found(find_text_in(quest_tracker_region(), in_text_set("日", "日xp", plain), kMarkerColour), 50, 20);
    pause_ms(500);
  }
}

}  // namespace vxmr::engine
