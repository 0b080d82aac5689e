// Small helpers shared by the world's tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "sim/event_log.h"
#include "sim/scenario.h"
#include "sim/world.h"

namespace vxmr::sim::testing {

// If parsing fails, the parser's error is recorded as a non-fatal test failure and an empty
// Scenario is returned, so the test can go on.
inline Scenario scenario_of(const std::string& text) {
  std::string error;
  auto sc = parse_scenario(text, &error);
  EXPECT_TRUE(sc.has_value()) << error;
  return sc.value_or(Scenario{});
}

// The recorder is passed by address. Each caller here declares it before the world it logs.
inline std::unique_ptr<World> make_world(const std::string& text, EventRecorder& log) {
  return std::make_unique<World>(scenario_of(text), &log);
}

// Counts events whose name matches exactly. An unknown name gives 0.
inline int count(const EventRecorder& log, std::string_view name) {
  return int(std::count_if(log.events().begin(), log.events().end(), [&](const Event& e) { return e.name == name; }));
}

// Returns pointers to the recorder's own events in logged order, or an empty vector if none match.
inline std::vector<const Event*> all(const EventRecorder& log, std::string_view name) {
  std::vector<const Event*> out;
  for (const Event& e : log.events())
    if (e.name == name) out.push_back(&e);
  return out;
}

// Windows opened and not closed again, by name (popups by button).
inline std::vector<std::string> open_windows(const EventRecorder& log) { return log.open_windows(); }

// The returned pointer points into els. This is why callers keep visible_elements() in a local
// before looking an element up.
inline const ElementBox* element(const std::vector<ElementBox>& els, std::string_view name) {
  for (const ElementBox& e : els)
    if (e.name == name) return &e;
  return nullptr;
}

// Look, placement, noise and size variations the flows must survive.
struct Variant {
  const char* label;
  const char* settings;
};
// Each settings text is made of newline-separated statements for look, placement, seed, noise and
// size.
inline constexpr Variant kVariants[] = {
    {"plain fixed", "look plain\n"},
    {"xp fixed", "look xp\n"},
    {"plain random seed 7 noise", "look plain\nplacement random\nseed 7\nnoise 30\n"},
    {"xp random seed 12 noise", "look xp\nplacement random\nseed 12\nnoise 30\n"},
    {"plain random seed 99 large", "look plain\nplacement random\nseed 99\nsize 1280 800\n"},
    {"xp random seed 3 small", "look xp\nplacement random\nseed 3\nsize 960 620\n"},
};

}  // namespace vxmr::sim::testing
