// The assistant window as designed: its title, size and the thirteen controls
// with their kinds, places (client pixels at 96 DPI) and captions. The Win32
// window is built from this table and the tests read it back against it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/deployment.h"

namespace vxmr::app {

inline constexpr std::string_view kWindowTitle = "《Vexmoor》Korrin助手";
inline constexpr std::string_view kStartCaption = "开始任务";
inline constexpr std::string_view kStopCaption = "停止任务";
inline constexpr std::string_view kBackgroundCaption = "后台运行";
// Shown on the start button and the background button while the start-up
// still opens the start page and waits for the browser; both are refused
// until it is done (the background button would start the tasks).
inline constexpr std::string_view kStartingCaption = "正在打开游戏…";

struct LayoutRect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const LayoutRect&) const = default;
};

// Designed outer rectangle; start-up docks it at the right screen edge and
// keeps only the width.
inline constexpr LayoutRect kDesignedWindow{50, 50, 180, 819};
inline constexpr int kLayoutDpi = 96;

// Control identifiers, named as the controls are. The numbered names are
// the controls' names as designed, kept though they say little.
enum ControlId : int {
  分组框_辅助任务 = 1001,
  选择框_一键50级,
  选择框_主线任务,
  选择框_日常任务,
  选择框_广寒宫寻宝,
  分组框1,  // the frame without a caption round the skill check box (选择框_升级技能)
  选择框_升级技能,
  按钮_开始任务,
  按钮_后台运行,
  超级链接框_新服,
  标签1,        // the usage note (usage_note())
  超级链接框1,  // the link to the vendor's site
  标签2,        // where to send feedback: the feedback e-mail address
};

enum class ControlKind { kGroupBox, kCheckBox, kButton, kHyperlink, kLabel };

struct ControlLayout {
  ControlId id;
  std::string_view name;
  ControlKind kind;
  LayoutRect rect;
  std::string caption;       // UTF-8
  std::string_view font;     // face name; empty for the window's own font
};

// The hyperlinks' faces; every other control uses kControlFont.
inline constexpr std::string_view kAdLinkFont = "宋体";
inline constexpr std::string_view kVendorLinkFont = "黑体";
inline constexpr std::string_view kControlFont = "宋体";
inline constexpr int kControlFontPixels = 12;  // at 96 DPI

// The thirteen controls in creation order; captions that are deployment data
// (vendor address, feedback e-mail) come from d.
std::vector<ControlLayout> control_layout(const Deployment& d);

// The usage note of 标签1: its lines joined by CR LF CR LF.
std::string usage_note();

// The advertising slogan of 超级链接框_新服.
inline constexpr std::string_view kAdSlogan = "新服火爆开启，快来一起玩！";

// A designed length or rectangle at the screen's DPI (identity at 96).
int scale_for_dpi(int length, int dpi);
LayoutRect scale_for_dpi(const LayoutRect& r, int dpi);

}  // namespace vxmr::app
