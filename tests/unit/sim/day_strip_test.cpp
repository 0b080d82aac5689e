// The day in pictures: which events make the moments, which clicks go on
// which frame, and where frames, marks and labels land in the picture.
#include <gtest/gtest.h>

#include "routine_player.h"
#include "sim/day_strip.h"
#include "sim/font.h"
#include "world_test_support.h"

namespace vxmr::sim::testing {
namespace {

// Builds a bare event at time t; the helpers below shape the few events the strip reacts to.
Event event(Ms t, std::string name, std::vector<std::pair<std::string, Field>> fields = {}) {
  Event e;
  e.t = t;
  e.name = std::move(name);
  e.fields = std::move(fields);
  return e;
}
// A quest event carries its kind and id; the cases show that two daily quests under way at once
// are kept apart by id.
Event quest(Ms t, const char* name, const char* kind, std::int64_t id) {
  return event(t, name, {{"quest", std::string(kind)}, {"id", id}});
}
Event hunt(Ms t, const char* name, std::int64_t id) { return event(t, name, {{"id", id}}); }
// A click event with x and y as 64-bit fields and an empty target text.
Event click(Ms t, int x, int y) {
  return event(t, "click", {{"x", std::int64_t(x)}, {"y", std::int64_t(y)}, {"target", std::string()}});
}

// A frame of one colour, so any pixel that differs in a composed strip must come from a mark or a
// label.
scan::Image solid(int w, int h, scan::Argb colour) {
  scan::Image img(w, h);
  img.fill(colour);
  return img;
}

// One inner list per kept frame, in frame order, holding one label per moment, so a test sees
// which moments share a frame.
std::vector<std::vector<std::string>> labels_of(const DayStrip& strip) {
  std::vector<std::vector<std::string>> out;
  for (const StripFrame& f : strip.frames()) {
    out.emplace_back();
    for (const Moment& m : f.moments) out.back().push_back(moment_label(m));
  }
  return out;
}

// Times are cut to whole seconds (999 gives 0:00, 90'500 gives 1:30), hours appear only from an
// hour on (3'723'000 gives 1:02:03), and a negative time shows as 0:00.
TEST(DayStrip, ClockText) {
  const struct {
    Ms t;
    const char* text;
  } cases[] = {{0, "0:00"}, {999, "0:00"}, {42'000, "0:42"}, {90'500, "1:30"},
               {605'000, "10:05"}, {3'723'000, "1:02:03"}, {-5, "0:00"}};
  for (const auto& c : cases) EXPECT_EQ(clock_text(c.t), c.text) << c.t;
}

// Each message (a click or a tick) is a list of events, followed by a
// capture as the window does.
TEST(DayStrip, MomentsStartAndEndActivities) {
  using Messages = std::vector<std::vector<Event>>;
  // Messages are fed in order, each followed by one capture; frames lists the labels each
  // resulting frame should carry.
  struct Case {
    const char* label;
    Messages messages;
    std::vector<std::vector<std::string>> frames;
  };
  // The complete field tells leaving the treasure area midway, which is a moment of its own, from
  // leaving at the end, where the done event in the same message closes the hunt.
  const Event left_unfinished = event(200'000, "treasure_left", {{"id", std::int64_t(1)}, {"complete", false}});
  const Event left_complete = event(290'000, "treasure_left", {{"id", std::int64_t(1)}, {"complete", true}});
  // Labels use the event's own time: a quest accepted at 42'000 ms shows 0:42, and steps between
  // start and end make no frame.
  const Case cases[] = {
      {"daily quest: accepted, steps, done",
       {{quest(42'000, "quest_offered", "daily", 1)},
        {quest(42'000, "quest_accepted", "daily", 1)},
        {quest(60'000, "quest_step", "daily", 1)},
        {quest(90'000, "quest_step", "daily", 1), quest(90'000, "quest_done", "daily", 1)}},
       {{"日常任务 开始 0:42"}, {"日常任务 完成 1:30"}}},
      {"one click accepts both quests: one frame, two lines",
       {{quest(0, "quest_accepted", "daily", 1), quest(0, "quest_accepted", "main", 2)},
        {quest(75'000, "quest_done", "main", 2)}},
       {{"日常任务 开始 0:00", "主线任务 开始 0:00"}, {"主线任务 完成 1:15"}}},
      {"two daily quests under way at once keep their own ends",
       {{quest(1'000, "quest_accepted", "daily", 1)},
        {quest(2'000, "quest_accepted", "daily", 2)},
        {quest(3'000, "quest_done", "daily", 2)},
        {quest(4'000, "quest_done", "daily", 1)}},
       {{"日常任务 开始 0:01"}, {"日常任务 开始 0:02"}, {"日常任务 完成 0:03"}, {"日常任务 完成 0:04"}}},
      {"treasure hunt: registering starts it, joining does not again",
       {{hunt(150'000, "treasure_open", 1)},
        {hunt(151'000, "treasure_registered", 1)},
        {hunt(160'000, "treasure_joined", 1)},
        {left_complete, hunt(290'000, "treasure_done", 1)}},
       {{"广寒宫寻宝 开始 2:31"}, {"广寒宫寻宝 完成 4:50"}}},
      {"treasure area left unfinished, then joined again",
       {{hunt(160'000, "treasure_joined", 1)},
        {left_unfinished},
        {hunt(210'000, "treasure_joined", 1)},
        {left_complete, hunt(290'000, "treasure_done", 1)}},
       {{"广寒宫寻宝 开始 2:40"}, {"广寒宫寻宝 离开 3:20"}, {"广寒宫寻宝 开始 3:30"}, {"广寒宫寻宝 完成 4:50"}}},
      {"potions: a second purchase from the same shop is no moment",
       {{event(35'000, "potions_low")}, {event(37'000, "potions_bought")}, {event(38'000, "potions_bought")}},
       {{"购买药品 开始 0:35"}, {"购买药品 完成 0:37"}}},
      {"death and revival",
       {{event(50'000, "died")}, {event(52'000, "revived")}},
       {{"回城复活 开始 0:50"}, {"回城复活 完成 0:52"}}},
      {"skills: a second batch adds no start; only the last point ends it",
       {{event(60'000, "skills_available", {{"count", std::int64_t(3)}})},
        {event(61'000, "skills_available", {{"count", std::int64_t(5)}})},
        {event(62'000, "skill_upgraded", {{"left", std::int64_t(4)}})},
        {event(66'000, "skill_upgraded", {{"left", std::int64_t(0)}})}},
       {{"升级技能 开始 1:00"}, {"升级技能 完成 1:06"}}},
      {"ends of what never started and other events mark nothing",
       {{quest(1'000, "quest_done", "main", 5), event(1'000, "revived"), hunt(1'000, "treasure_done", 2)},
        {event(2'000, "skill_upgraded", {{"left", std::int64_t(0)}}), event(2'000, "window_opened")},
        {event(3'000, "ore_dig"), event(3'000, "hover"), quest(3'000, "quest_accepted", "weekly", 1)}},
       {}},
  };
  // What the frame shows does not matter here, only which moments each capture turns into frames.
  const scan::Image frame = solid(16, 8, scan::argb(1, 2, 3));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EventRecorder log;
    // The strip sits in front of the recorder: it looks at each event and passes it on.
    DayStrip strip(&log);
    std::size_t fed = 0;
    // A capture after a message with no new moment makes no frame, so the last case, fed only ends
    // of what never started and unrelated events, expects none at all.
    for (const auto& message : c.messages) {
      for (const Event& e : message) strip.record(e);
      fed += message.size();
      strip.capture(frame.view());
    }
    EXPECT_EQ(labels_of(strip), c.frames);
    EXPECT_EQ(log.events().size(), fed) << "every event goes on to the log";
    // Every label must be drawable with the strip's font, so each of its code points needs a
    // glyph.
    for (const auto& f : c.frames)
      for (const std::string& label : f)
        for (char32_t cp : decode_utf8(label)) EXPECT_TRUE(has_glyph(cp)) << label;
  }
}

TEST(DayStrip, ClicksGoOnTheNextFrameAndTheCauseIsRinged) {
  EventRecorder log;
  DayStrip strip(&log);
  const scan::Image frame = solid(400, 200, scan::argb(9, 9, 9));
  auto message = [&](std::vector<Event> events) {
    for (const Event& e : events) strip.record(e);
    return strip.capture(frame.view());
  };
  // capture returns whether a frame was made; this click sets off no moment, so it is held for the
  // next frame.
  EXPECT_FALSE(message({click(1'000, 10, 12)}));                                           // nothing to show yet
  // The click in the same message as the quest's acceptance is the cause, so it is ringed; the
  // held click from the first message shares its frame unringed.
  EXPECT_TRUE(message({click(2'000, 300, 40), quest(2'000, "quest_accepted", "daily", 1)}));  // the accepting click
  EXPECT_TRUE(message({event(3'000, "potions_low")}));                                      // a tick: no clicks
  // Held again, then placed on the death's frame without a ring, since it came in an earlier
  // message.
  EXPECT_FALSE(message({click(4'000, 50, 60)}));
  EXPECT_TRUE(message({event(5'000, "died")}));                                             // set off by no click
  // An empty message with no moment pending makes no frame.
  EXPECT_FALSE(message({}));

  // Per frame, the clicks placed on it in order and whether each is ringed as the cause.
  struct Expected {
    std::vector<Point> at;
    std::vector<bool> cause;
  };
  const Expected expected[] = {
      {{{10, 12}, {300, 40}}, {false, true}},
      {{}, {}},
      {{{50, 60}}, {false}},
  };
  ASSERT_EQ(strip.frames().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const auto& clicks = strip.frames()[i].clicks;
    ASSERT_EQ(clicks.size(), expected[i].at.size());
    for (std::size_t k = 0; k < clicks.size(); ++k) {
      EXPECT_EQ(clicks[k].at, expected[i].at[k]);
      EXPECT_EQ(clicks[k].cause, expected[i].cause[k]);
    }
  }
}

TEST(DayStrip, ShrinkAveragesBlocksAndDropsTheRest) {
  // 9 x 5: two whole 4 x 4 blocks; the last column and row are dropped.
  scan::Image frame(9, 5);
  frame.fill(scan::argb(0xff, 0xff, 0xff));  // the dropped rest would lift the means
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      // Left block: red 200 on its top half, 100 below (mean 150), blue 0.
      // Right block: red 10 in one pixel, 0 elsewhere (mean 0.625, rounds
      // to 1), blue 40.
      const bool left = x < 4;
      frame.set(x, y, left ? scan::argb(y < 2 ? 200 : 100, 0, 0) : scan::argb(x == 4 && y == 0 ? 10 : 0, 0, 40));
    }
  // Each output pixel is the rounded mean of one 4 by 4 block; the white column at x = 8 and row
  // at y = 4 do not reach any mean.
  const scan::Image small = shrink(frame.view());
  ASSERT_EQ(small.width(), 2);
  ASSERT_EQ(small.height(), 1);
  EXPECT_EQ(small.at(0, 0), scan::argb(150, 0, 0));
  // 0.625 becomes 1, not 0, so the mean is rounded to nearest rather than cut.
  EXPECT_EQ(small.at(1, 0), scan::argb(1, 0, 40));
}

// Five frames of distinct colours: four in the first row, the fifth at the
// start of the second; each frame's label lines under it, its clicks marked
// on it and nowhere else.
TEST(DayStrip, ComposesFramesMarksAndLabelsInRows) {
  // Colours distinct from one another, so each pixel check names the frame it came from.
  const scan::Argb colours[] = {scan::argb(0xc0, 0, 0), scan::argb(0, 0xc0, 0), scan::argb(0, 0, 0xc0),
                                scan::argb(0x60, 0x60, 0), scan::argb(0, 0x60, 0x60)};
  std::vector<StripFrame> frames;
  for (int i = 0; i < 5; ++i) {
    StripFrame f;
    f.picture = solid(60, 30, colours[i]);
    // Moments alternate start and end at i * 61'000 ms; frame 1 also gets a main-quest start,
    // making it the only frame with two label lines.
    f.moments.push_back({Ms(i) * 61'000, "日常任务", i % 2 ? Turn::Ended : Turn::Started});
    if (i == 1) f.moments.push_back({61'000, "主线任务", Turn::Started});
    frames.push_back(std::move(f));
  }
  // Game coordinates: (0, 0) lies on the frame's corner, so its cross is cut.
  frames[2].clicks = {{{0, 0}, false}, {{120, 60}, true}};
  frames[4].clicks = {{{200, 80}, false}};

  // The 3 is the count of moments left undrawn, which the closing note must report.
  const StripLayout l = strip_layout(frames, 3);
  const scan::Image pic = compose_strip(frames, 3);
  ASSERT_EQ(pic.width(), l.width);
  ASSERT_EQ(pic.height(), l.height);
  // Five frames at four to a row give two rows, and lines is the most moments any frame holds.
  EXPECT_EQ(l.columns, 4);
  EXPECT_EQ(l.rows, 2);
  EXPECT_EQ(l.lines, 2);
  EXPECT_EQ(l.cell(4).x, l.cell(0).x);
  EXPECT_EQ(l.cell(4).y, l.cell(0).y + l.cell_h + kStripGap);
  EXPECT_EQ(l.cell_w, text_width("日常任务 开始 0:00")) << "a label wider than its frame widens the cell";

  // The label's ink in the label colour and nothing else in its box.
  auto expect_text = [&](int x, int y, const std::string& text) {
    const TextMask m = rasterize(text);
    int wrong = 0;
    for (int yy = 0; yy < m.height; ++yy)
      for (int xx = 0; xx < m.width; ++xx)
        wrong += pic.at(x + xx, y + yy) != (m.at(xx, yy) ? kStripLabelColour : kStripBackground);
    EXPECT_EQ(wrong, 0) << text;
  };
  // Frames are drawn at full size at their cell's origin, so the corners of a 60 by 30 frame and
  // an inner point keep its colour, the column just past it is background, and label line k sits
  // under it at the label gap plus k line heights.
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const Point c = l.cell(i);
    for (const Point p : {Point{0, 0}, Point{59, 0}, Point{0, 29}, Point{59, 29}, Point{30, 5}}) {
      if (i == 2 && p == Point{0, 0}) continue;  // under a click's cross
      EXPECT_EQ(pic.at(c.x + p.x, c.y + p.y), colours[i]) << p.x << "," << p.y;
    }
    EXPECT_EQ(pic.at(c.x + 60, c.y + 10), kStripBackground) << "right of the frame";
    for (std::size_t k = 0; k < frames[std::size_t(i)].moments.size(); ++k)
      expect_text(c.x, c.y + 30 + kStripLabelGap + int(k) * kStripLineHeight,
                  moment_label(frames[std::size_t(i)].moments[k]));
  }
  expect_text(l.cell(1).x, l.cell(1).y + 30 + kStripLabelGap + kStripLineHeight, "主线任务 开始 1:01");

  // Marks at a quarter of the click's position: a cross (centre and arm
  // ends), its outline, the ring of the click that set the moment off.
  const Point c2 = l.cell(2), c4 = l.cell(4);
  const struct {
    const char* what;
    Point at;
    scan::Argb colour;
  } marks[] = {
      {"cross centre", {c2.x + 30, c2.y + 15}, kStripClickColour},
      {"cross arm end", {c2.x + 30 + kStripCrossArm, c2.y + 15}, kStripClickColour},
      {"cross arm end", {c2.x + 30, c2.y + 15 - kStripCrossArm}, kStripClickColour},
      {"cross outline", {c2.x + 31, c2.y + 16}, kStripMarkOutline},
      {"ring", {c2.x + 30 + kStripRingRadius, c2.y + 15}, kStripCauseColour},
      {"ring", {c2.x + 30, c2.y + 15 - kStripRingRadius}, kStripCauseColour},
      {"corner cross", {c2.x, c2.y}, kStripClickColour},
      {"corner cross cut at the frame", {c2.x - 1, c2.y}, kStripBackground},
      {"corner cross cut at the frame", {c2.x, c2.y - 1}, kStripBackground},
      {"cross without ring", {c4.x + 50, c4.y + 20}, kStripClickColour},
      {"no ring where no cause", {c4.x + 50 + kStripRingRadius, c4.y + 20}, colours[4]},
  };
  for (const auto& m : marks) EXPECT_EQ(pic.at(m.at.x, m.at.y), m.colour) << m.what;

  const std::string note = "另有 3 个时刻未画出";
  // The note sits at the left margin, one line height and a margin above the strip's bottom.
  expect_text(kStripMargin, l.height - kStripMargin - kStripLineHeight, note);
  for (char32_t cp : decode_utf8(note)) EXPECT_TRUE(has_glyph(cp));
  // Composing no frames yields an empty image.
  EXPECT_TRUE(compose_strip({}).empty());
}

// A world with the strip between it and its log, driven click by click as
// the window does: the log gets exactly what it would without the strip,
// and each frame shows the world just after its moment.
TEST(DayStrip, WatchesAWorldAndLeavesItsLogAlone) {
  // Two worlds run the same scenario and get the same clicks and time; only one logs through the
  // strip, so the two logs can be compared event by event at the end.
  const std::string scenario = "look plain\npotions at=0 windows=1\ndeath at=5s\n";
  EventRecorder log, plain_log;
  DayStrip strip(&log);
  World w(scenario_of(scenario), &strip);
  World plain(scenario_of(scenario), &plain_log);
  RoutinePlayer player(w);
  std::vector<scan::Image> shown;  // the frame after each message with a moment
  // Keeps the world's frame only when a capture makes a frame, so each kept frame can be set
  // against the shrunk picture the strip stored.
  auto after_message = [&] {
    if (strip.capture(w.frame().view())) shown.push_back(w.frame());
  };
  // The point is found on the world the strip watches and clicked on both, so both get identical
  // input.
  auto click_on = [&](const char* name, const Rect& region) {
    const auto p = player.find(name, region);
    ASSERT_TRUE(p) << name;
    w.click(p->x, p->y);
    plain.click(p->x, p->y);
    after_message();
  };
  // The potions are already low at time 0, so the very first capture, before any click, makes a
  // frame.
  after_message();  // the potions ran low as the world began
  click_on("querendakai", player.full());
  click_on("goumai", player.right_quarter());
  // Advancing both worlds 5 s reaches the death set at 5s; the capture after this tick makes a
  // frame with no clicks.
  w.advance(5'000);
  plain.advance(5'000);
  after_message();
  click_on("huichengfuhuo", player.full());

  ASSERT_EQ(labels_of(strip), (std::vector<std::vector<std::string>>{
                                  {"购买药品 开始 0:00"}, {"购买药品 完成 0:00"}, {"回城复活 开始 0:05"}, {"回城复活 完成 0:05"}}));
  ASSERT_EQ(shown.size(), 4u);
  for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(strip.frames()[i].picture, shrink(shown[i].view())) << i;
  EXPECT_NE(strip.frames()[2].picture, strip.frames()[3].picture) << "the revive dialog shows, then is gone";
  const auto& bought = strip.frames()[1].clicks;
  // The confirm click set off no moment and was held, so the buy click that completed the purchase
  // is the ringed one.
  ASSERT_EQ(bought.size(), 2u) << "confirm, then buy";
  EXPECT_FALSE(bought[0].cause);
  EXPECT_TRUE(bought[1].cause);
  EXPECT_TRUE(strip.frames()[2].clicks.empty());

  // The strip adds nothing to the log and drops nothing: the same count and the same JSON, event
  // by event.
  ASSERT_EQ(log.events().size(), plain_log.events().size());
  for (std::size_t i = 0; i < log.events().size(); ++i) EXPECT_EQ(to_json(log.events()[i]), to_json(plain_log.events()[i]));
}

TEST(DayStrip, KeepsTheFirstFramesAndCountsTheRest) {
  DayStrip strip;
  const scan::Image frame = solid(8, 8, scan::argb(5, 5, 5));
  // Every event is a moment, died and revived alternating, so each capture either adds a frame or,
  // once the cap is reached, raises the left-out count.
  for (int i = 0; i < kStripMaxFrames + 3; ++i) {
    strip.record(event(Ms(i) * 1000, i % 2 ? "revived" : "died"));
    EXPECT_TRUE(strip.capture(frame.view())) << "the picture changes: a frame or the count";
  }
  EXPECT_EQ(int(strip.frames().size()), kStripMaxFrames);
  EXPECT_EQ(strip.left_out(), 3);
  // The last kept frame has index kStripMaxFrames - 1 and time that many seconds; an odd index (a
  // revival) at 0:47 puts the cap at 48.
  EXPECT_EQ(moment_label(strip.frames().back().moments[0]), "回城复活 完成 0:47");
}

}  // namespace
}  // namespace vxmr::sim::testing
