// What every part of the world's behaviour (quests, treasure hunt, potions,
// death, skills) gets from the world when it runs: the clock, the look and
// layout, the scenario's settings, the state other parts publish, and the
// event journal.
#pragma once

#include <string>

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

}  // namespace vxmr::sim
