// What every part of the world's behaviour (quests, treasure hunt, potions,
// death, skills) gets from the world when it runs: the clock, the look and
// layout, the scenario's settings, the state other parts publish, and the
// event journal.
#pragma once

#include <string>

#include "sim/agenda.h"
#include "sim/event_log.h"
#include "sim/layout.h"
#include "sim/look.h"
#include "sim/scenario.h"

namespace vxmr::sim {

struct Context {
  Ms now = 0;
  Look look = Look::Plain;
  const Layout* layout = nullptr;
  const Scenario* scenario = nullptr;
  bool dead = false;              // the character lies dead until revived
  bool in_treasure_area = false;  // the ore list replaces the quest tracker
  EventSink* sink = nullptr;

  void emit(Event e) const {
    e.t = now;
    if (sink) sink->record(e);
  }
};

inline Event ev(std::string name) {
  Event e;
  e.name = std::move(name);
  return e;
}

// The event that starts a planned instance, with the scenario line that
// planned it and the instance's number on that line, so that a reader of the
// log can tell the repeats of one line apart and count them.
inline Event planned(Event e, const Occurrence& o) {
  e.with("line", o.line).with("instance", o.instance);
  return e;
}

// An instance the world let pass because what it would start is still
// unfinished (each part says what that means for it).
inline Event skipped(std::string_view happening, const Occurrence& o) {
  return planned(ev("skipped").with("happening", std::string(happening)), o);
}

}  // namespace vxmr::sim
