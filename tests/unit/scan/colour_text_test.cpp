/*
 * Checks that parse_colour_text accepts only the exact form of two six-digit hex colours joined by
 * '-', in either letter case, with nothing before, after or between them. It also checks that
 * format_colour_text output parses back to the same target, and that matches compares each channel
 * against its own tolerance, inclusively, ignoring alpha.
 */
#include <gtest/gtest.h>

#include "scan/colour_text.h"

namespace vxmr::scan {
namespace {

TEST(ColourText, ParsesStrictly) {
  struct Case {
    const char* text;
    bool ok;
    Argb colour, tolerance;
  } cases[] = {
      {"ff8888-000000", true, 0xff8888, 0},
      {"9B7D44-0a0B0c", true, 0x9b7d44, 0x0a0b0c},
      {"000000-c6c2b4", true, 0, 0xc6c2b4},
      {"", false, 0, 0},
      {"ff8888", false, 0, 0},
      {"ff8888-00000", false, 0, 0},
      {"ff8888-0000000", false, 0, 0},
      {"ff888-0000000", false, 0, 0},
      {"ff8888+000000", false, 0, 0},
      {"ff8888-00000g", false, 0, 0},
      {" ff8888-000000", false, 0, 0},
      {"ff8888-000000\n", false, 0, 0},
      {"0xff88-000000", false, 0, 0},
      {"ff8888-000000|00ff00-000000", false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto got = parse_colour_text(c.text);
    // ASSERT, not EXPECT, so that got is never dereferenced when parsing failed.
    ASSERT_EQ(got.has_value(), c.ok);
    if (c.ok) {
      EXPECT_EQ(got->colour, c.colour);
      EXPECT_EQ(got->tolerance, c.tolerance);
      EXPECT_EQ(parse_colour_text(format_colour_text(*got)), got);
    }
  }
}

TEST(ColourText, ToleranceIsPerChannelAndInclusive) {
  // Tolerances here are 1 on red, 2 on green and 3 on blue, so 0x818283 sits exactly at every
  // limit and matches, while 0x828080 is 2 off on red and does not.
  const ColourTarget target = *parse_colour_text("808080-010203");
  struct Case {
    Argb pixel;
    bool in;
  } cases[] = {
      {0x808080, true},  {0x818283, true},  {0x7f7e7d, true},  {0x828080, false},
      {0x808480, false}, {0x808084, false}, {0xff808080, true},  // alpha does not matter
  };
  for (const auto& c : cases) EXPECT_EQ(matches(target, c.pixel), c.in) << std::hex << c.pixel;
}

}  // namespace
}  // namespace vxmr::scan
