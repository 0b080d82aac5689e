// The reference stages (sim/reference_stages.h) for tests: a world that does
// not reach its stage fails the test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/reference_stages.h"
#include "world_test_support.h"

namespace vxmr::sim::testing {

using vxmr::sim::Stage;

inline void click_element(World& w, std::string_view name, int dx = 0, int dy = 0) {
  const auto els = w.visible_elements();
  const ElementBox* e = element(els, name);
  ASSERT_NE(e, nullptr) << "not on screen: " << name;
  w.click(e->rect.x + dx, e->rect.y + dy);
}

// The real pointer onto the treasure-hunt icon, where the assistant puts it.
inline void hover_icon(World& w) {
  const auto els = w.visible_elements();
  const ElementBox* icon = element(els, "guanghangongxunbao");
  ASSERT_NE(icon, nullptr);
  w.hover(icon->rect.x + 5, icon->rect.y + 5);
}

inline std::vector<Stage> make_stages(const std::string& settings) {
  std::string error;
  auto stages = make_reference_stages(settings, &error);
  EXPECT_EQ(error, "") << "settings: " << settings;
  return stages;
}

}  // namespace vxmr::sim::testing
