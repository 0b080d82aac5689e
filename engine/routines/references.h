// Everything the assistant looks for in the game, each named once: its
// reference images (plain set; the _xp twins are named from them) or its
// dictionary texts in both sets, the colour rule, the part of the game where
// it is looked for, and the similarity.
#pragma once

#include <array>
#include <string_view>

#include "engine/screen/game_screen.h"

namespace vxmr::engine::refs {

// Colour rules shared by several references.
inline constexpr std::string_view kQuestMarkerColour = "ff8888-000000";  // 日 and 主 in the tracker
inline constexpr std::string_view kPanelColour = "9b7d44-000000";        // gold captions of panels
// The pop-up buttons quests raise: use, equip, claim now, confirm change.
inline constexpr std::string_view kQuestPopupFiles = "shiyong.bmp|zhuangbei.bmp|xianzailingqu.bmp|querengenggai.bmp";
inline constexpr std::string_view kCloseFile = "guanbi.bmp";
// What the run log calls each pop-up button, in the order of the list.
inline constexpr std::array<std::string_view, 4> kQuestPopupNames = {"使用", "装备", "现在领取", "确认更改"};

// What the task loop looks for each cycle.
inline constexpr ImageRef kTreasureCue{"guanghangongxunbaokaiqi.bmp|tuichubaozang.bmp"};
inline constexpr TextRef kDailyMarker{"日", "日xp", kQuestMarkerColour, SearchArea::kQuestTracker};
inline constexpr TextRef kMainMarker{"主", "主xp", kQuestMarkerColour, SearchArea::kQuestTracker};

// Quests.
inline constexpr ImageRef kQuestButton{"renwu.bmp"};
// Dark captions on light pop-up buttons: the mask keeps what is near black.
inline constexpr ImageRef kDailyPopups{kQuestPopupFiles, "000000-c6c2b4"};
// Complete, use, use (second form), equip, open, continue, mount obtained, boss: yellow captions.
inline constexpr ImageRef kQuestLineButtons{
    "wancheng.bmp|shiyong.bmp|shiyong2.bmp|zhuangbei.bmp|kaiqi.bmp|jixu.bmp|huodezuoji.bmp|shenjiangboss.bmp",
    "fffc00-040403"};
inline constexpr std::array<std::string_view, 8> kQuestLineButtonNames = {"完成", "使用", "使用", "装备",
                                                                          "开启", "继续", "获得坐骑", "神将boss"};

// The treasure hunt.
inline constexpr ImageRef kTreasureBanner{"guanghangongxunbaokaiqi.bmp"};
inline constexpr ImageRef kLargeJoin{"lijicanyuda.bmp"};
inline constexpr ImageRef kTreasureIcon{"guanghangongxunbao.bmp"};
inline constexpr ImageRef kJoin{"lijicanyu.bmp"};
inline constexpr ImageRef kLeaveTreasure{"tuichubaozang.bmp"};
inline constexpr ImageRef kTreasurePopups{kQuestPopupFiles};
// Looked for in the band right of the banner.
inline constexpr ImageRef kBannerClose{kCloseFile, kPanelColour};
inline constexpr TextRef kCompletion{"二十二十", "二十xp", "ffffff-000000", SearchArea::kQuestTracker};
// The ore names in the treasure area's list, in the order they are tried.
inline constexpr std::array<TextRef, 6> kOres = {{
    {"青铜矿", "青铜矿xp", "ffd700-000000", SearchArea::kQuestTracker},  // bronze ore
    {"黄金矿", "黄金矿xp", "ff9912-000000", SearchArea::kQuestTracker},  // gold ore
    {"水晶石", "水晶石xp", "00ff00-000000", SearchArea::kQuestTracker},  // crystal stone
    {"蓝水晶", "蓝水晶xp", "1e99ff-000000", SearchArea::kQuestTracker},  // blue crystal
    {"火焰石", "火焰石xp", "ff4500-000000", SearchArea::kQuestTracker},  // flame stone
    {"红宝石", "红宝石xp", "9933fa-000000", SearchArea::kQuestTracker},  // ruby
}};
// The name of a reference's image that matched, as the run log says it.
template <std::size_t N>
std::string_view name_of(const std::array<std::string_view, N>& names, int index) {
  return index >= 0 && std::size_t(index) < N ? names[std::size_t(index)] : std::string_view();
}

// Potions.
inline constexpr ImageRef kPotionPrompt{"goumaiyaopin.bmp"};
inline constexpr ImageRef kConfirmOpen{"querendakai.bmp"};
inline constexpr ImageRef kBuy{"goumai.bmp", "", SearchArea::kQuestTracker};
inline constexpr ImageRef kClose{kCloseFile};

// Revival.
inline constexpr ImageRef kRevive{"huichengfuhuo.bmp"};

// Skills.
inline constexpr ImageRef kBecomeStronger{"bianqiang.bmp"};
inline constexpr ImageRef kSkillsHeading{"jineng.bmp", kPanelColour};
inline constexpr ImageRef kUpgrade{"shengji.bmp", kPanelColour};
inline constexpr TextRef kUpgradeHint{"推荐升级", "推升xp", "00ff00-031a00"};

}  // namespace vxmr::engine::refs
