/*
 * Builds the designed control table and the usage note, and scales designed lengths to the
 * screen's DPI. control_layout lists the controls in creation order, taking the vendor address and
 * feedback e-mail from the deployment and the note text from usage_note. The rectangle overload of
 * scale_for_dpi applies the single-length one to each of its four fields.
 */
#include "app/window_layout.h"

#include <array>

namespace vxmr::app {

std::string usage_note() {
  static constexpr std::array<std::string_view, 13> kLines = {
      "使用说明：",
      "1、点击“开始任务”前，请",
      "将浏览器置于最前。",
      "2、使用中，可最小化窗口或",
      "点“后台运行”将辅助窗口及",
      "浏览器隐藏，隐藏后通过点击",
      "托盘图标还原。",
      "3、win7中可能会出现辅助无",
      "法自动完成任务，出现此情况",
      "时，右键点击桌面快捷方式》",
      "属性》兼容性》以兼容模式运",
      "行这个程序。",
      "更多游戏辅助，请点击：",
  };
  std::string note;
  for (size_t i = 0; i < kLines.size(); ++i) {
    // Separators go only between lines, so the note neither starts nor ends with a blank line.
    if (i) note += "\r\n\r\n";
    note += kLines[i];
  }
  return note;
}

std::vector<ControlLayout> control_layout(const Deployment& d) {
  using K = ControlKind;
  return {
      {分组框_辅助任务, "分组框_辅助任务", K::kGroupBox, {8, 5, 160, 283}, "辅助任务", {}},
      {选择框_一键50级, "选择框_一键50级", K::kCheckBox, {17, 18, 112, 32}, "一键50级", {}},
      {选择框_主线任务, "选择框_主线任务", K::kCheckBox, {17, 47, 112, 32}, "主线任务", {}},
      {选择框_日常任务, "选择框_日常任务", K::kCheckBox, {17, 84, 128, 17}, "日常任务", {}},
      {选择框_广寒宫寻宝, "选择框_广寒宫寻宝", K::kCheckBox, {17, 115, 128, 17}, "广寒宫寻宝", {}},
      {分组框1, "分组框1", K::kGroupBox, {13, 151, 148, 48}, "", {}},
      {选择框_升级技能, "选择框_升级技能", K::kCheckBox, {25, 170, 128, 17}, "是否自动升级技能", {}},
      {按钮_开始任务, "按钮_开始任务", K::kButton, {37, 217, 104, 28}, std::string(kStartCaption), {}},
      {按钮_后台运行, "按钮_后台运行", K::kButton, {37, 252, 104, 27}, std::string(kBackgroundCaption), {}},
      {超级链接框_新服, "超级链接框_新服", K::kHyperlink, {9, 289, 156, 32}, std::string(kAdSlogan), kAdLinkFont},
      {标签1, "标签1", K::kLabel, {8, 345, 160, 303}, usage_note(), {}},
      {超级链接框1, "超级链接框1", K::kHyperlink, {4, 647, 164, 24}, vendor_site_address(d), kVendorLinkFont},
      {标签2, "标签2", K::kLabel, {8, 673, 160, 35}, "使用问题反馈：\r\n" + d.feedback_email, {}},
  };
}

int scale_for_dpi(int length, int dpi) {
  // A nonpositive DPI returns the length unchanged, as 96 does.
  if (dpi <= 0 || dpi == kLayoutDpi) return length;
  // Round half away from zero, as MulDiv does.
  long long scaled = static_cast<long long>(length) * dpi;
  long long half = kLayoutDpi / 2;
  // Example at 144 DPI: 25 * 144 = 3600, plus 48 is 3648, divided by 96 gives 38 (37.5 rounded
  // up); -25 gives -38 because the magnitude is rounded.
  return int(scaled >= 0 ? (scaled + half) / kLayoutDpi : -((-scaled + half) / kLayoutDpi));
}

LayoutRect scale_for_dpi(const LayoutRect& r, int dpi) {
  return {scale_for_dpi(r.left, dpi), scale_for_dpi(r.top, dpi), scale_for_dpi(r.width, dpi),
          scale_for_dpi(r.height, dpi)};
}

}  // namespace vxmr::app
