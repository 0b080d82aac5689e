/*
 * Looks up a button's caption and skin by its plain-set name, and turns a plain-set name into the
 * reference name for a look. The plain look keeps the name unchanged, the xp look adds a suffix,
 * and two text names are replaced by fixed abbreviations.
 */
#include "sim/elements.h"

namespace vxmr::sim {
namespace {

constexpr ButtonElement kButtons[] = {
    {"renwu", "任务", Skin::Quest},
    {"shiyong", "使用", Skin::Popup},
    {"zhuangbei", "装备", Skin::Popup},
    {"xianzailingqu", "现在领取", Skin::Popup},
    {"querengenggai", "确认更改", Skin::Popup},
    {"wancheng", "完成", Skin::QuestLine},
    {"shiyong2", "使用", Skin::QuestLineLarge},
    {"kaiqi", "开启", Skin::QuestLine},
    {"jixu", "继续", Skin::QuestLine},
    {"huodezuoji", "获得坐骑", Skin::QuestLine},
    {"shenjiangboss", "神将BOSS", Skin::QuestLine},
    {"guanghangongxunbaokaiqi", "广寒宫寻宝开启", Skin::Banner},
    {"lijicanyuda", "立即参与", Skin::JoinLarge},
    {"lijicanyu", "立即参与", Skin::Join},
    {"tuichubaozang", "退出宝藏", Skin::Leave},
    {"goumaiyaopin", "购买药品", Skin::PromptTitle},
    {"querendakai", "确认打开", Skin::Confirm},
    {"goumai", "购买", Skin::Buy},
    {"huichengfuhuo", "回城复活", Skin::Revive},
    {"bianqiang", "变强", Skin::Stronger},
    {"jineng", "技能", Skin::Heading},
    {"shengji", "升级", Skin::Upgrade},
    {"chonglianjie", "重新连接", Skin::Reconnect},
    {"jinruyouxi", "进入游戏", Skin::Enter},
};

}  // namespace

std::optional<ButtonElement> button_element(std::string_view name) {
  // A linear scan of the table: a name missing from it, such as a text or a captionless image,
  // gives nullopt, and if a name appeared twice the first entry would win.
  for (const ButtonElement& b : kButtons)
    if (b.name == name) return b;
  return std::nullopt;
}

std::string reference_name(std::string_view name, ElementKind kind, Look look) {
  std::string ref(name);
  if (look == Look::Plain) return ref;
  // Image stems take "_xp" and text names take "xp" with no underscore, so "renwu" gives
  // "renwu_xp" and "日" gives "日xp".
  if (kind == ElementKind::Image) return ref + "_xp";
  // Two dictionary texts of the xp set are abbreviated.
  if (name == "推荐升级") return "推升xp";
  if (name == "二十二十") return "二十xp";
  return ref + "xp";
}

}  // namespace vxmr::sim
