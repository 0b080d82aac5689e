/*
 * Tests how events are turned into JSON lines: the order of the keys, how values are typed, how
 * strings are escaped, and the lines a World writes to its sink as it runs.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "sim/event_log.h"
#include "world_test_support.h"

namespace vxmr::sim {
namespace {

// The keys "t" and "event" always come first, then the fields in the order they were added by
// with(). Integers and booleans are written bare, and a 64-bit value such as 1 << 40 =
// 1099511627776 is written in full.
TEST(EventLog, JsonLineKeepsFieldOrderAndTypes) {
  Event e;
  e.t = 1500;
  e.name = "quest_step";
  e.with("quest", "daily").with("step", 2).with("done", false).with("big", std::int64_t(1) << 40);
  EXPECT_EQ(to_json(e), R"({"t":1500,"event":"quest_step","quest":"daily","step":2,"done":false,"big":1099511627776})");
}

TEST(EventLog, StringsAreEscaped) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"plain", R"("plain")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"back\\slash", R"("back\\slash")"},
      {"two\nlines\r\t", R"("two\nlines\r\t")"},
      {std::string("nul\0x", 5), R"("nul\u0000x")"},
      {"\x1f", R"("\u001f")"},
      {"青铜矿", "\"青铜矿\""},
  };
  for (const Case& c : cases) {
    Event e;
    e.name = "x";
    e.with("s", c.in);
    // Leaving t unset gives 0.
    EXPECT_EQ(to_json(e), R"({"t":0,"event":"x","s":)" + c.out + "}");
  }
}

TEST(EventLog, SinkWritesOneLinePerEventOfTheWorld) {
  std::ostringstream out;
  JsonLinesSink sink(out);
  // A death at 10 ms logs "died" and then the revive window at t=10. The click at t=20 logs three
  // mouse messages before the click itself.
  World w(testing::scenario_of("death at=10\n"), &sink);
  w.advance(20);
  w.click(3, 4);
  EXPECT_EQ(out.str(),
            R"({"t":0,"event":"world_start","look":"plain","width":1000,"height":650,"seed":1,"placement":"fixed","noise":0,"world":"moving"})" "\n"
            R"({"t":10,"event":"died","line":1,"instance":1})" "\n"
            R"({"t":10,"event":"window_opened","window":"revive"})" "\n"
            R"({"t":20,"event":"mouse","msg":"WM_MOUSEMOVE","wparam":2,"x":3,"y":4})" "\n"
            R"({"t":20,"event":"mouse","msg":"WM_LBUTTONDOWN","wparam":1,"x":3,"y":4})" "\n"
            R"({"t":20,"event":"mouse","msg":"WM_LBUTTONUP","wparam":0,"x":3,"y":4})" "\n"
            R"({"t":20,"event":"click","x":3,"y":4,"target":"","blocked":false})" "\n");
}

}  // namespace
}  // namespace vxmr::sim
