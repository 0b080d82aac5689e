/*
 * Checks the main window's control table built from a Deployment: thirteen controls with unique
 * ids, each inside the designed window size, with the link and feedback captions filled from the
 * deployment's host and mail. It also checks the usage note's blank-line breaks and DPI scaling
 * from the 96 baseline.
 */
#include "app/window_layout.h"

#include <gtest/gtest.h>

#include <set>

namespace vxmr::app {
namespace {

TEST(WindowLayout, ThirteenControlsWithUniqueIdsInsideTheWindow) {
  auto controls = control_layout(Deployment{"host.example", "", "mail@host.example", "", ""});
  ASSERT_EQ(controls.size(), 13u);
  std::set<int> ids;
  for (const auto& c : controls) {
    ids.insert(c.id);
    EXPECT_LE(c.rect.left + c.rect.width, kDesignedWindow.width) << c.name;
    EXPECT_LE(c.rect.top + c.rect.height, kDesignedWindow.height) << c.name;
  }
  EXPECT_EQ(ids.size(), 13u);
  EXPECT_EQ(controls[11].caption, "http://host.example");
  EXPECT_EQ(controls[12].caption, "使用问题反馈：\r\nmail@host.example");
  EXPECT_EQ(controls[9].font, "宋体");
  EXPECT_EQ(controls[11].font, "黑体");
}

TEST(WindowLayout, UsageNoteLinesAreSeparatedByEmptyLines) {
  const std::string note = usage_note();
  EXPECT_EQ(note.rfind("使用说明：\r\n\r\n1、点击“开始任务”前，请\r\n\r\n将浏览器置于最前。", 0), 0u);
  EXPECT_NE(note.find("行这个程序。\r\n\r\n更多游戏辅助，请点击："), std::string::npos);
  EXPECT_NE(note.back(), '\n');
  size_t breaks = 0;
  // Searching on from p + 4 counts only separate, non-overlapping blank-line breaks.
  for (size_t p = note.find("\r\n\r\n"); p != std::string::npos; p = note.find("\r\n\r\n", p + 4)) ++breaks;
  EXPECT_EQ(breaks, 12u);
}

TEST(WindowLayout, ScalesWithDpiAndIsExactAt96) {
  const LayoutRect r{17, 18, 112, 32};
  EXPECT_EQ(scale_for_dpi(r, 96), r);
  EXPECT_EQ(scale_for_dpi(r, 144), (LayoutRect{26, 27, 168, 48}));  // 25.5 and 52.5 round up
  // At 120 dpi the factor is 1.25, so -20 scales to exactly -25.
  EXPECT_EQ(scale_for_dpi(-20, 120), -25);
}

}  // namespace
}  // namespace vxmr::app
