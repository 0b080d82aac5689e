// The world's record of what it received and what happened in it, one event
// per mouse message and per change of the world, written as JSON lines.
//
// Every event has "t" (world clock, ms) and "event" (its name). Names and
// their fields:
//   world_start      look, width, height, seed, placement ("fixed" or "random"), noise
//   mouse            msg ("WM_MOUSEMOVE", "WM_LBUTTONDOWN", "WM_LBUTTONUP"), wparam, x, y
//   click            x, y, target, blocked (true while dead: the click did nothing)
//   hover            x, y, target (the real pointer came onto something else; -1, -1 and ""
//                    when it left the game area)
// A target is what lies under the point: an element name ("renwu", "guanbi",
// "日", ...), "quest_entry", "ore" or "hint" for those click areas, a window
// name (see window_opened) for a window's body, or "" for the ground.
// The event that starts a planned instance (marked * below) also names the
// scenario line that planned it and the instance's number on that line
// (line, instance): 1 for the line's first, 2 for its first repeat, ...
//   quest_offered*   quest ("daily" or "main"), id (new for every offer)
//   quest_accepted   quest, id
//   quest_travel     quest, id, step (the entry was clicked; the character walks)
//   quest_step       quest, id, step, of, button
//   quest_done       quest, id
//   window_opened    window (banner, join_panel, popup, potion_prompt, shop, bag, receipt,
//                    revive, skill_panel), button (popup only)
//   window_closed    window, button (popup only)
//   treasure_open*   id, due (when it fell due: earlier if it waited for a hunt under way)
//   treasure_registered id
//   treasure_joined  id
//   ore_dig          ore, hits
//   ore_gathered     ore, gathered, needed
//   treasure_complete id
//   treasure_left    id, complete
//   treasure_done    id
//   potions_low*     potions
//   potions_bought   count, potions
//   died*
//   revived
//   skills_available* count (pending now, this batch included)
//   skill_upgraded   skill, level, left
//   key              key (the virtual-key code pressed in the browser; 116 is F5)
// Around the game (sim/session.h):
//   disconnected*    lasts (how long the network stays down)
//   reconnect_failed (重新连接 clicked while the network is down; the dialog stays)
//   network_back
//   reconnected      (重新连接 clicked with the network back; the dialog closed)
//   page_error*      (the error page shows; unplanned, after a reload or a new browser while
//                    the network is down, with cause "network" and no line)
//   page_reloaded    (F5: the game loads again, at its entry screen)
//   logged_out*      (the entry screen shows)
//   entered          after ("logout", "reload" or "reopen": what showed the entry screen)
//   browser_closed*  (the browser's window goes away; the world goes on)
//   browser_reopened (the browser launched again with the game's address)
//   skipped          happening ("daily", "main", "treasure", "potions", "death", "disconnect",
//                    "page_error", "logout", "browser_closes"), line,
//                    instance, under_way (the id of the unfinished quest or hunt that
//                    made the world let this instance pass; absent for the others)
// Written by the window (sim/window_win.cpp), not the world:
//   view             zoom (percent), filter ("smooth" or "sharp"), dpi, width, height (the
//                    game's window on screen, zoomed; sim/zoom.h)
//   url_opened       url
//   hang*            lasts
//   hang_over
//   close
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vxmr::sim {

using Ms = std::int64_t;

using Field = std::variant<std::int64_t, std::string, bool>;

struct Event {
  Ms t = 0;
  std::string name;
  std::vector<std::pair<std::string, Field>> fields;

  Event& with(std::string key, Field value) {
    fields.emplace_back(std::move(key), std::move(value));
    return *this;
  }
  const Field* find(std::string_view key) const;
  // Convenience for tests and tools: the field as text / number, or a default.
  std::string text(std::string_view key) const;
  std::int64_t number(std::string_view key, std::int64_t fallback = -1) const;
};

// One JSON object on one line, keys in the order t, event, then the fields.
std::string to_json(const Event& e);

class EventSink {
 public:
  virtual ~EventSink() = default;
  virtual void record(const Event& e) = 0;
};

// Writes each event as a JSON line and flushes, so a log read while the game
// runs is complete up to its last line.
class JsonLinesSink : public EventSink {
 public:
  explicit JsonLinesSink(std::ostream& out) : out_(out) {}
  void record(const Event& e) override;

 private:
  std::ostream& out_;
};

// Keeps the events in memory.
class EventRecorder : public EventSink {
 public:
  void record(const Event& e) override { events_.push_back(e); }
  const std::vector<Event>& events() const { return events_; }
  void clear() { events_.clear(); }
  // Names of the recorded events, optionally without the mouse and click ones.
  std::vector<std::string> names(bool world_only = false) const;
  // Windows opened and not closed again, by name (pop-ups as "popup:BUTTON").
  std::vector<std::string> open_windows() const;

 private:
  std::vector<Event> events_;
};

}  // namespace vxmr::sim
