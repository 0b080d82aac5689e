// The instances of a list of planned happenings, in time order. Each plan
// (scenario.h: every plan is a Timing) happens at its `at` and, with a
// period, again every `every` while before its `until`, for the whole run
// without one. Instances due at the same time come in the order the plans
// were given. Instances are worked out one at a time as they are taken, so a
// plan that recurs for the whole run costs nothing ahead.
//
//   Agenda agenda(scenario.deaths);
//   while (auto o = agenda.take(now)) ...   // every instance due by now
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/scenario.h"

namespace vxmr::sim {

// One instance of a plan.
struct Occurrence {
  std::size_t plan = 0;       // index into the list the agenda was made from
  std::int64_t instance = 1;  // the plan's first is 1, its first repeat 2, ...
  Ms due = 0;
  int line = 0;  // the scenario line of the plan
};

class Agenda {
 public:
  Agenda() = default;
  template <class Plan>
  explicit Agenda(const std::vector<Plan>& plans) {
    for (const Timing& t : plans) add(t);
  }

  // When the next instance is due, if any is left.
  std::optional<Ms> next_due() const;
  // The earliest instance due at or before `now`, taken off the agenda.
  std::optional<Occurrence> take(Ms now);

 private:
  struct Entry {
    Timing timing;
    std::int64_t taken = 0;
    std::optional<Ms> next;
  };
  void add(const Timing& t);

  std::vector<Entry> entries_;
};

}  // namespace vxmr::sim
