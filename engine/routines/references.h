// Everything the assistant looks for in the game, each named once: its
// reference images (plain set; the _xp twins are named from them) or its
// dictionary texts in both sets, the colour rule, the part of the game where
// it is looked for, and the similarity.
#pragma once

#include <array>
#include <string_view>

#include "engine/screen/game_screen.h"

namespace vxmr::engine::refs {

// Colours are a colour and a tolerance per channel (scan/colour_text.h):
// {0xff8888, 0x000000} is exactly ff8888.
inline constexpr scan::ColourTarget kQuestMarkerColour{0xff8888, 0x000000};  // 日 and 主 in the tracker
inline constexpr scan::ColourTarget kPanelColour{0x9b7d44, 0x000000};        // gold captions of panels
// The pop-up buttons quests raise: use, equip, claim now, confirm change.
inline constexpr Stems kQuestPopupFiles{"shiyong", "zhuangbei", "xianzailingqu", "querengenggai"};
inline constexpr Stems kCloseFile{"guanbi"};
// What the run log calls each pop-up button, in the order of the list.
inline constexpr std::array<std::string_view, 4> kQuestPopupNames = {"使用", "装备", "现在领取", "确认更改"};

// What the task loop looks for each cycle.
inline constexpr ImageRef kTreasureCue{{"guanghangongxunbaokaiqi", "tuichubaozang"}};
inline constexpr TextRef kDailyMarker{"日", "日xp", kQuestMarkerColour, SearchArea::kRightQuarter};
inline constexpr TextRef kMainMarker{"主", "主xp", kQuestMarkerColour, SearchArea::kRightQuarter};

// Quests.
inline constexpr ImageRef kQuestButton{{"renwu"}};
// Dark captions on light pop-up buttons: the mask keeps what is near black.
inline constexpr ImageRef kDailyPopups{kQuestPopupFiles, scan::ColourTarget{0x000000, 0xc6c2b4}};
// Complete, use, use (second form), equip, open, continue, mount obtained, boss: yellow captions.
inline constexpr ImageRef kQuestLineButtons{
    {"wancheng", "shiyong", "shiyong2", "zhuangbei", "kaiqi", "jixu", "huodezuoji", "shenjiangboss"},
    scan::ColourTarget{0xfffc00, 0x040403}};
inline constexpr std::array<std::string_view, 8> kQuestLineButtonNames = {"完成", "使用", "使用", "装备",
                                                                          "开启", "继续", "获得坐骑", "神将boss"};

// The treasure hunt.
inline constexpr ImageRef kTreasureBanner{{"guanghangongxunbaokaiqi"}};
inline constexpr ImageRef kLargeJoin{{"lijicanyuda"}};
inline constexpr ImageRef kTreasureIcon{{"guanghangongxunbao"}};
inline constexpr ImageRef kJoin{{"lijicanyu"}};
inline constexpr ImageRef kLeaveTreasure{{"tuichubaozang"}};
inline constexpr ImageRef kTreasurePopups{kQuestPopupFiles};
// Looked for in the band right of the banner.
inline constexpr ImageRef kBannerClose{kCloseFile, kPanelColour};
inline constexpr TextRef kCompletion{"二十二十", "二十xp", {0xffffff, 0x000000}, SearchArea::kRightQuarter};
// The ore names in the treasure area's list, in the order they are tried.
inline constexpr std::array<TextRef, 6> kOres = {{
    {"青铜矿", "青铜矿xp", {0xffd700, 0x000000}, SearchArea::kRightQuarter},  // bronze ore
    {"黄金矿", "黄金矿xp", {0xff9912, 0x000000}, SearchArea::kRightQuarter},  // gold ore
    {"水晶石", "水晶石xp", {0x00ff00, 0x000000}, SearchArea::kRightQuarter},  // crystal stone
    {"蓝水晶", "蓝水晶xp", {0x1e99ff, 0x000000}, SearchArea::kRightQuarter},  // blue crystal
    {"火焰石", "火焰石xp", {0xff4500, 0x000000}, SearchArea::kRightQuarter},  // flame stone
    {"红宝石", "红宝石xp", {0x9933fa, 0x000000}, SearchArea::kRightQuarter},  // ruby
}};
// The name of a reference's image that matched, as the run log says it.
template <std::size_t N>
std::string_view name_of(const std::array<std::string_view, N>& names, int index) {
  return index >= 0 && std::size_t(index) < N ? names[std::size_t(index)] : std::string_view();
}

// Potions.
inline constexpr ImageRef kPotionPrompt{{"goumaiyaopin"}};
inline constexpr ImageRef kConfirmOpen{{"querendakai"}};
inline constexpr ImageRef kBuy{{"goumai"}, std::nullopt, SearchArea::kRightQuarter};
inline constexpr ImageRef kClose{kCloseFile};

// Revival.
inline constexpr ImageRef kRevive{{"huichengfuhuo"}};

// Skills.
inline constexpr ImageRef kBecomeStronger{{"bianqiang"}};
inline constexpr ImageRef kSkillsHeading{{"jineng"}, kPanelColour};
inline constexpr ImageRef kUpgrade{{"shengji"}, kPanelColour};
inline constexpr TextRef kUpgradeHint{"推荐升级", "推升xp", {0x00ff00, 0x031a00}};

// The game's session (tasks/session_check.h): the reconnect dialog's button
// and the entry screen's button. A game being played shows kBecomeStronger
// in its bottom bar on every screen.
inline constexpr ImageRef kReconnectButton{{"chonglianjie"}};
inline constexpr ImageRef kEnterGame{{"jinruyouxi"}};

}  // namespace vxmr::engine::refs
