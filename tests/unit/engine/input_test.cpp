/*
 * Checks the input helpers against a fake platform that the scoped guard installs: click_at posts
 * three messages without moving the pointer, pack_point packs a point into one word, and
 * move_cursor_to moves the real pointer, adding the window's client offset when a window is given.
 */
#include "engine/screen/input.h"

#include <gtest/gtest.h>

#include "tests/support/fake_platform.h"

namespace vxmr::engine {
namespace {

using testing::FakePlatform;
using testing::PostedMessage;

TEST(ClickAt, PostsExactlyThreeMessages) {
  FakePlatform fake;
  testing::ScopedPlatform scope(&fake);
  click_at(0x777, 100, 200);
  const std::vector<PostedMessage> want = {
      {0x777, 0x0200, 2, 0x00C80064}, {0x777, 0x0201, 1, 0x00C80064}, {0x777, 0x0202, 0, 0x00C80064}};
  EXPECT_EQ(fake.posted, want);
  EXPECT_TRUE(fake.cursor_moves.empty());  // a click never moves the pointer
}

TEST(ClickAt, WindowZeroMeansTheDesktop) {
  FakePlatform fake;
  testing::ScopedPlatform scope(&fake);
  click_at(0, 10, 10);
  ASSERT_EQ(fake.posted.size(), 3u);
  for (const auto& m : fake.posted) {
    EXPECT_EQ(m.window, FakePlatform::kDesktop);
    EXPECT_EQ(m.lparam, 10 + 10 * 65536);
  }
}

TEST(PackPoint, LowWordXHighWordY) {
  struct Case {
    int x, y;
    std::intptr_t want;
  } cases[] = {
      {0, 0, 0},
      {100, 200, 0x00C80064},
      {65535, 0, 0xFFFF},
      {950, 143, 950 + 143 * 65536},
      {0, 32767, 0x7FFF0000},
      {0, 32768, std::intptr_t(std::int32_t(0x80000000u))},  // 32-bit value, as the game receives it
      {-1, 1, 65535},
  };
  // Only the low 16 bits of x are kept, so -1 packs as 65535. A y of 32768 sets the top bit of the
  // 32-bit value, which is then sign-extended into intptr_t.
  for (const auto& c : cases) EXPECT_EQ(pack_point(c.x, c.y), c.want) << c.x << "," << c.y;
}

TEST(MoveCursorTo, ScreenOrClientPoint) {
  FakePlatform fake;
  testing::ScopedPlatform scope(&fake);
  // The window's client area starts at offset (8, 30), so its client point 500,500 lands at screen
  // point 508,530. Window 0 takes the point as given.
  fake.add_window(0x42, {{0, 0, 640, 480}, 0, 8, 30});
  move_cursor_to(0, 500, 500);
  move_cursor_to(0x42, 500, 500);
  EXPECT_EQ(fake.cursor_moves, (std::vector<std::pair<int, int>>{{500, 500}, {508, 530}}));
  EXPECT_TRUE(fake.posted.empty());
}

}  // namespace
}  // namespace vxmr::engine
