// The main quest line: the quest button, the main entry beside its marker,
// and the buttons the quest line raises (complete, use, equip, open,
// continue, mount obtained, boss).
#include "engine/clock.h"
#include "engine/game_ops.h"
#include "engine/routines/routines.h"
#include "engine/upkeep.h"

namespace vxmr::engine {
namespace {

constexpr std::string_view kQuestButton = "renwu.bmp";
constexpr std::string_view kQuestLineButtons =
    "wancheng.bmp|shiyong.bmp|shiyong2.bmp|zhuangbei.bmp|kaiqi.bmp|jixu.bmp|huodezuoji.bmp|shenjiangboss.bmp";
constexpr std::string_view kQuestLineColour = "fffc00-040403";  // the yellow captions
constexpr std::string_view kMarkerColour = "ff8888-000000";

}  // namespace

void main_quest() {
  for (int cycle = 1; cycle <= kQuestCycles; ++cycle) {
    refresh_game_size();
    const bool plain = plain_image_set();
    run_upkeep();
    click_found(find_image_in(full_region(), in_image_set(kQuestButton, plain), ""));
    // 23 pixels below the marker, where the daily quests use 20.
    click_found(find_text_in(quest_tracker_region(), in_text_set("主", "主xp", plain), kMarkerColour), 50, 23);
    if (click_found(find_image_in(full_region(), in_image_set(kQuestLineButtons, plain), kQuestLineColour))) {
      pause_ms(1000);
    }
    pause_ms(500);
  }
}

}  // namespace vxmr::engine
