#include "sim/day_strip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "sim/canvas.h"
#include "sim/font.h"

namespace vxmr::sim {
namespace {

// The assistant's own names for what it does (its task boxes, and its
// upkeep's activities as the tray tip names them).
constexpr const char* kDaily = "日常任务";
constexpr const char* kMain = "主线任务";
constexpr const char* kTreasure = "广寒宫寻宝";
constexpr const char* kPotions = "购买药品";
constexpr const char* kRevive = "回城复活";
constexpr const char* kSkills = "升级技能";

const char* turn_word(Turn t) {
  switch (t) {
    case Turn::Started: return "开始";
    case Turn::Ended: return "完成";
    case Turn::Left: return "离开";
  }
  return "";
}

// A cross of kStripCrossArm on each side, one pixel wide in its colour inside
// a one-pixel outline.
void draw_cross(scan::Image& image, Point c, scan::Argb colour) {
  const int a = kStripCrossArm;
  fill_rect(image, {c.x - a - 1, c.y - 1, 2 * a + 3, 3}, kStripMarkOutline);
  fill_rect(image, {c.x - 1, c.y - a - 1, 3, 2 * a + 3}, kStripMarkOutline);
  fill_rect(image, {c.x - a, c.y, 2 * a + 1, 1}, colour);
  fill_rect(image, {c.x, c.y - a, 1, 2 * a + 1}, colour);
}

// A ring of kStripRingRadius, about a pixel thick, inside and outside a
// one-pixel outline.
void draw_ring(scan::Image& image, Point c, scan::Argb colour) {
  const int r = kStripRingRadius + 2;
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      const double off = std::abs(std::hypot(dx, dy) - kStripRingRadius);
      if (off < 0.7) put_pixel(image, c.x + dx, c.y + dy, colour);
      else if (off < 1.7) put_pixel(image, c.x + dx, c.y + dy, kStripMarkOutline);
    }
}

Point shrunk(Point p) { return {p.x / kStripShrink, p.y / kStripShrink}; }

// The frame with its clicks marked, the marks kept inside it.
scan::Image marked(const StripFrame& f) {
  scan::Image out = f.picture;
  for (const StripClick& c : f.clicks) draw_cross(out, shrunk(c.at), kStripClickColour);
  for (const StripClick& c : f.clicks)
    if (c.cause) draw_ring(out, shrunk(c.at), kStripCauseColour);
  return out;
}

std::string left_out_text(int n) { return "另有 " + std::to_string(n) + " 个时刻未画出"; }

}  // namespace

std::string clock_text(Ms t) {
  const long long s = std::max<Ms>(t, 0) / 1000;
  char buf[32];
  if (s >= 3600) std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  else std::snprintf(buf, sizeof buf, "%lld:%02lld", s / 60, s % 60);
  return buf;
}

std::string moment_label(const Moment& m) {
  return m.activity + " " + turn_word(m.turn) + " " + clock_text(m.t);
}

scan::Image shrink(const scan::ImageView& frame) {
  const int k = kStripShrink;
  scan::Image out(frame.width / k, frame.height / k);
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      unsigned r = 0, g = 0, b = 0;
      for (int dy = 0; dy < k; ++dy)
        for (int dx = 0; dx < k; ++dx) {
          const scan::Argb p = frame.at(x * k + dx, y * k + dy);
          r += scan::red_of(p);
          g += scan::green_of(p);
          b += scan::blue_of(p);
        }
      const unsigned n = unsigned(k * k);
      out.set(x, y, scan::argb(std::uint8_t((r + n / 2) / n), std::uint8_t((g + n / 2) / n),
                               std::uint8_t((b + n / 2) / n)));
    }
  return out;
}

Point StripLayout::cell(int index) const {
  const int col = index % columns, row = index / columns;
  return {kStripMargin + col * (cell_w + kStripGap), kStripMargin + kStripKeyHeight + row * (cell_h + kStripGap)};
}

StripLayout strip_layout(const std::vector<StripFrame>& frames, int left_out) {
  StripLayout l;
  if (frames.empty()) return l;
  int picture_h = 0;
  for (const StripFrame& f : frames) {
    l.cell_w = std::max(l.cell_w, f.picture.width());
    picture_h = std::max(picture_h, f.picture.height());
    l.lines = std::max(l.lines, int(f.moments.size()));
    for (const Moment& m : f.moments) l.cell_w = std::max(l.cell_w, text_width(moment_label(m)));
  }
  l.cell_h = picture_h + kStripLabelGap + l.lines * kStripLineHeight;
  l.columns = std::min(kStripColumns, int(frames.size()));
  l.rows = (int(frames.size()) + l.columns - 1) / l.columns;
  l.width = 2 * kStripMargin + l.columns * l.cell_w + (l.columns - 1) * kStripGap;
  l.height = 2 * kStripMargin + kStripKeyHeight + l.rows * l.cell_h + (l.rows - 1) * kStripGap +
             (left_out > 0 ? kStripGap + kStripLineHeight : 0);
  return l;
}

scan::Image compose_strip(const std::vector<StripFrame>& frames, int left_out) {
  const StripLayout l = strip_layout(frames, left_out);
  if (frames.empty()) return {};
  scan::Image out(l.width, l.height);
  out.fill(kStripBackground);

  // The key: what a cross and a ring stand for.
  const int key_mid = kStripMargin + kGlyphHeight / 2;
  int pen = kStripMargin + kStripRingRadius + 2;
  draw_cross(out, {pen, key_mid}, kStripClickColour);
  pen += kStripRingRadius + 6;
  draw_text(out, pen, kStripMargin, "点击", kStripLabelColour);
  pen += text_width("点击") + 24 + kStripRingRadius;
  draw_cross(out, {pen, key_mid}, kStripClickColour);
  draw_ring(out, {pen, key_mid}, kStripCauseColour);
  pen += kStripRingRadius + 6;
  draw_text(out, pen, kStripMargin, "引发这一刻的点击", kStripLabelColour);

  for (std::size_t i = 0; i < frames.size(); ++i) {
    const StripFrame& f = frames[i];
    const Point at = l.cell(int(i));
    blit(out, marked(f), at.x, at.y);
    int y = at.y + f.picture.height() + kStripLabelGap;
    for (const Moment& m : f.moments) {
      draw_text(out, at.x, y, moment_label(m), kStripLabelColour);
      y += kStripLineHeight;
    }
  }
  if (left_out > 0)
    draw_text(out, kStripMargin, l.height - kStripMargin - kStripLineHeight, left_out_text(left_out),
              kStripLabelColour);
  return out;
}

// The moments, by event: a quest from its acceptance to its last step, the
// treasure hunt from the first of registering and joining to its end (or to
// leaving the area unfinished), a potion shortage to the purchase, a death to
// the revival, and a batch of skill points to the upgrade that spends the
// last. An event that would start what is under way already (a second batch
// of points before the first is spent) or end what is not (a second purchase
// from the same shop) marks no moment. Quests and hunts are told apart by
// their id, so that two quests of one kind under way at once each get both
// their moments.
std::optional<Moment> DayStrip::moment_of(const Event& e) {
  const std::string& n = e.name;
  const char* activity = nullptr;
  Turn turn = Turn::Started;
  bool has_id = false;
  if (n == "quest_accepted" || n == "quest_done") {
    const std::string kind = e.text("quest");
    if (kind != "daily" && kind != "main") return std::nullopt;
    activity = kind == "daily" ? kDaily : kMain;
    turn = n == "quest_accepted" ? Turn::Started : Turn::Ended;
    has_id = true;
  } else if (n == "treasure_registered" || n == "treasure_joined" || n == "treasure_done") {
    activity = kTreasure;
    turn = n == "treasure_done" ? Turn::Ended : Turn::Started;
    has_id = true;
  } else if (n == "treasure_left") {
    const Field* complete = e.find("complete");
    // A complete hunt is left with its treasure_done right after: that one ends it.
    if (complete && std::holds_alternative<bool>(*complete) && std::get<bool>(*complete)) return std::nullopt;
    activity = kTreasure;
    turn = Turn::Left;
    has_id = true;
  } else if (n == "potions_low" || n == "potions_bought") {
    activity = kPotions;
    turn = n == "potions_low" ? Turn::Started : Turn::Ended;
  } else if (n == "died" || n == "revived") {
    activity = kRevive;
    turn = n == "died" ? Turn::Started : Turn::Ended;
  } else if (n == "skills_available") {
    activity = kSkills;
  } else if (n == "skill_upgraded") {
    if (e.number("left") != 0) return std::nullopt;
    activity = kSkills;
    turn = Turn::Ended;
  } else {
    return std::nullopt;
  }
  // Appended rather than "#" + std::to_string(...): GCC 12 warns falsely
  // (-Wrestrict) about a literal put before a temporary string.
  std::string key(activity);
  if (has_id) {
    key += '#';
    key += std::to_string(e.number("id"));
  }
  const auto it = std::find(under_way_.begin(), under_way_.end(), key);
  if (turn == Turn::Started) {
    if (it != under_way_.end()) return std::nullopt;
    under_way_.push_back(key);
  } else {
    if (it == under_way_.end()) return std::nullopt;
    under_way_.erase(it);
  }
  return Moment{e.t, activity, turn};
}

void DayStrip::record(const Event& e) {
  if (next_) next_->record(e);
  if (e.name == "click") {
    clicks_.push_back({{int(e.number("x", 0)), int(e.number("y", 0))}, false});
    return;
  }
  if (auto m = moment_of(e)) {
    // Only a click of the message that marked the moment can have set it off.
    for (std::size_t i = fresh_from_; i < clicks_.size(); ++i) clicks_[i].cause = true;
    pending_.push_back(std::move(*m));
  }
}

bool DayStrip::capture(const scan::ImageView& frame) {
  const bool any = !pending_.empty();
  if (any) {
    if (int(frames_.size()) < kStripMaxFrames) {
      frames_.push_back({std::move(pending_), shrink(frame), std::move(clicks_)});
    } else {
      left_out_ += int(pending_.size());
    }
    pending_.clear();
    clicks_.clear();
  }
  fresh_from_ = clicks_.size();
  return any;
}

}  // namespace vxmr::sim
