/*
 * Checks Plugin's window binding and its searches against a fake platform: bind_window accepts
 * only some display, mouse, keypad and mode combinations, and find calls answer "-1|-1|-1" without
 * capturing while no window is bound.
 */
#include "engine/plugin.h"

#include <gtest/gtest.h>

#include "tests/support/fake_platform.h"

namespace vxmr::engine {
namespace {

using testing::FakePlatform;

TEST(Plugin, BindsOnlyTheModesItKnows) {
  Plugin p;
  struct Case {
    const char *display, *mouse, *keypad;
    int mode;
    bool ok;
  } cases[] = {
      {"dx2", "windows", "windows", 0, true},     {"gdi", "windows", "windows", 0, true},
      {"normal", "windows", "windows", 0, true},  {"dx", "windows", "windows", 0, false},
      {"dx2", "dx", "windows", 0, false},         {"dx2", "windows", "windows", 1, false},
  };
  // Cases run in order on one Plugin, so a refused bind after an accepted one must leave
  // bound_window at 0, not keep the earlier handle.
  for (const auto& c : cases) {
    EXPECT_EQ(p.bind_window(0x42, c.display, c.mouse, c.keypad, c.mode), c.ok) << c.display << c.mouse << c.mode;
    EXPECT_EQ(p.bound_window(), c.ok ? WindowHandle(0x42) : WindowHandle(0));
  }
}

TEST(Plugin, FindsNothingWithoutABindingOrAFrame) {
  FakePlatform fake;
  testing::ScopedPlatform scope(&fake);
  Plugin p;
  EXPECT_EQ(p.find_image(0, 0, 100, 100, "a.bmp", "", 0.9, 0), "-1|-1|-1");
  EXPECT_EQ(fake.captures, 0);  // nothing bound: nothing captured

  p.bind_window(0x42, "dx2", "windows", "windows", 0);
  EXPECT_EQ(p.find_text(0, 0, 100, 100, "日", "ff8888-000000", 0.9), "-1|-1|-1");  // capture refused
  // One capture was attempted because a window is bound; the miss comes from the fake refusing it.
  EXPECT_EQ(fake.captures, 1);

  p.unbind_window();
  // Unbinding returns the plugin to the state before the bind, so the count stays at 1.
  EXPECT_EQ(p.find_text(0, 0, 100, 100, "日", "ff8888-000000", 0.9), "-1|-1|-1");
  EXPECT_EQ(fake.captures, 1);
}

}  // namespace
}  // namespace vxmr::engine
