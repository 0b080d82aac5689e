// Reading a SimGame's trace in the engine's routine tests: searches, clicks
// and pauses, and the rule that every found element is clicked at its point
// plus the call site's offset.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/event_log.h"
#include "tests/support/find_result_text.h"
#include "tests/support/sim_game.h"

namespace vxmr::testing {

using Kind = Step::Kind;

inline std::vector<Step> only(const std::vector<Step>& trace, Kind kind) {
  std::vector<Step> out;
  std::copy_if(trace.begin(), trace.end(), std::back_inserter(out), [&](const Step& s) { return s.kind == kind; });
  return out;
}

inline std::vector<sim::Ms> pauses(const std::vector<Step>& trace) {
  std::vector<sim::Ms> out;
  for (const Step& s : trace)
    if (s.kind == Kind::kPause) out.push_back(s.ms);
  return out;
}

inline std::vector<std::string> labels(const std::vector<Step>& trace) {
  std::vector<std::string> out;
  for (const Step& s : trace) out.push_back(s.label());
  return out;
}

inline std::optional<engine::Point> found_at(const engine::SearchCall& c) { return found_point(c.result); }

inline int count(SimPlatform& sim, std::string_view event) {
  auto l = sim.lock();
  return int(std::count_if(l.log.events().begin(), l.log.events().end(),
                           [&](const sim::Event& e) { return e.name == event; }));
}

inline std::vector<std::string> event_texts(SimPlatform& sim, std::string_view event, std::string_view field) {
  auto l = sim.lock();
  std::vector<std::string> out;
  for (const sim::Event& e : l.log.events())
    if (e.name == event) out.push_back(e.text(field));
  return out;
}

// Windows the world opened and did not close again.
inline std::vector<std::string> open_windows(SimPlatform& sim) { return sim.lock().log.open_windows(); }

// How a call site answers a found element.
struct ClickRule {
  std::string names;   // the search's names, as passed
  int dx = 0, dy = 0;  // offset of the click from the found point
  // Some call sites of these names use the position and others do not (the
  // banner: looked at before joining, clicked before closing).
  bool not_always = false;
};

// Checks the rule that ties clicks to searches: a search named in `rules`
// that found something is followed at once by one click at its point plus
// the rule's offset; a search that found nothing is never followed by a
// click; and a click right after a search belongs to a rule. (Clicks after
// a pause, such as an ore's second to fifth, are the caller's to check.)
inline void expect_clicks_follow_finds(const std::vector<Step>& trace, const std::vector<ClickRule>& rules) {
  auto rule_of = [&](const std::string& names) -> const ClickRule* {
    for (const ClickRule& r : rules)
      if (r.names == names) return &r;
    return nullptr;
  };
  for (std::size_t i = 0; i < trace.size(); ++i) {
    const Step& s = trace[i];
    if (s.kind == Kind::kClick && i > 0 && trace[i - 1].kind == Kind::kSearch && !rule_of(trace[i - 1].search.names))
      ADD_FAILURE() << "step " << i << ": click at " << s.x << "," << s.y << " (" << s.target << ") after "
                    << trace[i - 1].search.names << ", which no rule clicks";
    if (s.kind != Kind::kSearch) continue;
    const ClickRule* rule = rule_of(s.search.names);
    const auto at = found_at(s.search);
    const Step* next = i + 1 < trace.size() ? &trace[i + 1] : nullptr;
    const bool clicked = next && next->kind == Kind::kClick;
    if (!at) {
      EXPECT_FALSE(clicked) << "step " << i << ": " << s.search.names << " not found, yet clicked";
      continue;
    }
    if (!rule) continue;
    if (!clicked) {
      if (!rule->not_always)
        ADD_FAILURE() << "step " << i << ": " << s.search.names << " found at " << s.search.result << ", not clicked";
      continue;
    }
    EXPECT_EQ(next->x, at->x + rule->dx) << "step " << i << ": " << s.search.names << " at " << s.search.result;
    EXPECT_EQ(next->y, at->y + rule->dy) << "step " << i << ": " << s.search.names << " at " << s.search.result;
  }
}

// "(x1,y1,x2,y2)", as passed to the search.
inline std::string region_of(const engine::SearchCall& c) {
  return "(" + std::to_string(c.x1) + "," + std::to_string(c.y1) + "," + std::to_string(c.x2) + "," +
         std::to_string(c.y2) + ")";
}

}  // namespace vxmr::testing
