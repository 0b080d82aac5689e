#include <gtest/gtest.h>

#include "sim/font.h"

namespace vxmr::sim {
namespace {
TEST(Font, Placeholder) { EXPECT_TRUE(has_glyph(U'日')); }
}  // namespace
}  // namespace vxmr::sim
