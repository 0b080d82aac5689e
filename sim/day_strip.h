// The day in pictures: one picture a player reads at a glance, a grid of
// small copies of the game's frame taken at the moments each activity
// started and ended, the clicks the game received marked on them and the
// activities named under each ("日常任务 开始 0:42").
//
// DayStrip sits between the world and its log: it passes every event on and
// watches for the moments (which events start and end which activity: see
// day_strip.cpp). The window calls capture() with the frame after every
// message it hands to the world (each click, each tick), so the frame taken
// for a moment shows the world just after the event that marked it: the
// outcome of the click that ended a quest, the prompt that a shortage opened.
//
//   DayStrip strip(&log);          // log: the JSON lines sink, or nullptr
//   World world(scenario, &strip);
//   world.mouse_up(x, y);
//   if (strip.capture(world.frame().view())) write(strip.picture());
//
// Not thread-safe, like the world it watches.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "scan/image.h"
#include "sim/event_log.h"
#include "sim/geometry.h"

namespace vxmr::sim {

// Each side of a frame is shrunk by this much: a game of 1000 x 650 gives
// pictures of 250 x 162, enough to tell the windows and dialogs apart, and a
// day of them fits a picture a screen wide.
constexpr int kStripShrink = 4;
constexpr int kStripColumns = 4;
// A day of the demo has a dozen or two moments; a scenario that repeats its
// happenings all day long would make a picture too large to look at (and to
// rewrite at each moment), so the strip keeps the first ones and says how
// many it left out.
constexpr int kStripMaxFrames = 48;

// Where everything lies in the picture.
constexpr int kStripMargin = 8;         // around the picture
constexpr int kStripGap = 12;           // between cells
constexpr int kStripKeyHeight = 24;     // the key to the marks, above the grid
constexpr int kStripLabelGap = 3;       // between a frame and its first label line
constexpr int kStripLineHeight = 18;    // one label line: a 16-pixel glyph and a gap
constexpr int kStripCrossArm = 3;       // a click's cross reaches this far from its centre
constexpr int kStripRingRadius = 7;     // the ring around the click that set a moment off

inline constexpr scan::Argb kStripBackground = scan::argb(0x22, 0x22, 0x26);
inline constexpr scan::Argb kStripLabelColour = scan::argb(0xf0, 0xf0, 0xf0);
inline constexpr scan::Argb kStripClickColour = scan::argb(0xff, 0x20, 0xff);
inline constexpr scan::Argb kStripCauseColour = scan::argb(0xff, 0xf0, 0x00);
inline constexpr scan::Argb kStripMarkOutline = scan::argb(0x00, 0x00, 0x00);  // keeps marks visible on any ground

// What a moment says of its activity.
enum class Turn {
  Started,
  Ended,
  Left,  // the treasure area left before the hunt was complete
};

struct Moment {
  Ms t = 0;
  std::string activity;  // the assistant's name: 日常任务, 主线任务, 广寒宫寻宝, 购买药品, 回城复活, 升级技能
  Turn turn = Turn::Started;
};

// A click the game received, in game coordinates.
struct StripClick {
  Point at;
  bool cause = false;  // received in the same message as a moment of its frame, just before it
};

// One cell of the strip: the frame after the moments of one message (one
// click can accept the daily and the main quest at once).
struct StripFrame {
  std::vector<Moment> moments;
  scan::Image picture;             // the frame shrunk by kStripShrink, unmarked
  std::vector<StripClick> clicks;  // received since the frame before
};

// "0:42", "12:05", "1:02:03": the world's clock.
std::string clock_text(Ms t);
// "日常任务 开始 0:42", "日常任务 完成 1:30", "广寒宫寻宝 离开 4:10".
std::string moment_label(const Moment& m);

// The frame shrunk by kStripShrink, each pixel the mean of its block (the
// rest at the right and bottom that makes no whole block is dropped).
scan::Image shrink(const scan::ImageView& frame);

// Cells of one size, in rows of at most kStripColumns, below the key.
struct StripLayout {
  int columns = 0, rows = 0;
  int cell_w = 0, cell_h = 0;  // a cell: its picture, then its label lines
  int lines = 0;               // label lines of the fullest cell
  int width = 0, height = 0;   // the whole picture
  Point cell(int index) const;  // a cell's top-left corner
};
StripLayout strip_layout(const std::vector<StripFrame>& frames, int left_out = 0);

// The picture: a key to the marks on top, then the cells, each its frame with
// the clicks marked (a cross at each, a ring around the one that set the
// moment off) and one label line per moment below it; last a line saying how
// many moments were left out, if any. Empty when there are no frames.
scan::Image compose_strip(const std::vector<StripFrame>& frames, int left_out = 0);

class DayStrip : public EventSink {
 public:
  explicit DayStrip(EventSink* next = nullptr) : next_(next) {}

  void record(const Event& e) override;

  // Takes `frame` as the picture of the moments recorded since the last
  // call; true when there were any (the picture has changed).
  bool capture(const scan::ImageView& frame);

  const std::vector<StripFrame>& frames() const { return frames_; }
  int left_out() const { return left_out_; }
  scan::Image picture() const { return compose_strip(frames_, left_out_); }

 private:
  std::optional<Moment> moment_of(const Event& e);

  EventSink* next_;
  std::vector<std::string> under_way_;  // keys of the activities started and not ended
  std::vector<Moment> pending_;         // moments waiting for their frame
  std::vector<StripClick> clicks_;      // since the last frame taken
  std::size_t fresh_from_ = 0;          // clicks_ from here on came since the last capture()
  std::vector<StripFrame> frames_;
  int left_out_ = 0;
};

}  // namespace vxmr::sim
