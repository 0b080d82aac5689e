/*
 * Checks that an Agenda built from a list of Timing plans hands out every instance due up to and
 * including a horizon, in due order, and then says when the next one falls. Instances are numbered
 * from 1 within each plan. The cases pin the edges: an until that is never itself an instance,
 * ties broken by plan index, a repeat that would pass the largest Ms, and an until at or before
 * the start.
 */
#include <gtest/gtest.h>

#include <limits>
#include <tuple>

#include "sim/agenda.h"

namespace vxmr::sim {
namespace {

// Builds a plan's Timing in one call; the single-shot cases leave every at 0, and an empty until
// gives no end.
Timing timing(Ms at, Ms every = 0, std::optional<Ms> until = std::nullopt) {
  Timing t;
  t.at = at;
  t.every = every;
  t.until = until;
  return t;
}

// Every instance due by a horizon, as (plan, instance, due), and when the
// next one after it is due.
TEST(Agenda, InstancesComeInTimeOrderAndStopBeforeTheEnd) {
  using Taken = std::tuple<std::size_t, std::int64_t, Ms>;
  // The clock's last value: the plan starting at kNever - 5 with period 10 would next fall at
  // kNever + 5, which Ms cannot hold.
  constexpr Ms kNever = std::numeric_limits<Ms>::max();
  struct Case {
    const char* label;
    std::vector<Timing> plans;
    Ms horizon;
    std::vector<Taken> taken;
    std::optional<Ms> next;
  };
  const Case cases[] = {
      {"once", {timing(5)}, 100, {{0, 1, 5}}, std::nullopt},
      {"not yet due", {timing(5)}, 4, {}, 5},
      {"every period, no end", {timing(0, 10)}, 35, {{0, 1, 0}, {0, 2, 10}, {0, 3, 20}, {0, 4, 30}}, 40},
      {"the end is not an instance", {timing(0, 10, 30)}, 100, {{0, 1, 0}, {0, 2, 10}, {0, 3, 20}}, std::nullopt},
      {"an end between instances", {timing(5, 10, 26)}, 100, {{0, 1, 5}, {0, 2, 15}, {0, 3, 25}}, std::nullopt},
      {"ties in the order given",
       {timing(10), timing(0, 10)},
       20,
       {{1, 1, 0}, {0, 1, 10}, {1, 2, 10}, {1, 3, 20}},
       30},
      {"plans interleave",
       {timing(0, 7), timing(3, 5, 14)},
       15,
       {{0, 1, 0}, {1, 1, 3}, {0, 2, 7}, {1, 2, 8}, {1, 3, 13}, {0, 3, 14}},
       21},
      {"a repeat past the clock's end is dropped",
       {timing(kNever - 5, 10)},
       kNever,
       {{0, 1, kNever - 5}},
       std::nullopt},
      {"an end before the start", {timing(10, 5, 10)}, 100, {}, std::nullopt},
  };
  // Drains the agenda one take at a time until it yields nothing, so the recorded order is exactly
  // the order take hands instances out.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Agenda agenda(c.plans);
    std::vector<Taken> taken;
    while (const auto o = agenda.take(c.horizon)) taken.emplace_back(o->plan, o->instance, o->due);
    EXPECT_EQ(taken, c.taken);
    // Checked only after draining, so it is the first instance past the horizon, or none once
    // every plan has ended.
    EXPECT_EQ(agenda.next_due(), c.next);
  }
}

}  // namespace
}  // namespace vxmr::sim
