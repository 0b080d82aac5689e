/*
 * Gives the task loop the roster's rows as pointers into kRoster, sorted so that rank 1 comes
 * first.
 */
#include "engine/tasks/roster.h"

#include <algorithm>

namespace vxmr::engine {

std::array<const RosterRow*, kRoutineCount> rows_by_rank() {
  std::array<const RosterRow*, kRoutineCount> rows;
  for (std::size_t i = 0; i < kRoster.size(); ++i) rows[i] = &kRoster[i];
  std::sort(rows.begin(), rows.end(), [](const RosterRow* a, const RosterRow* b) { return a->rank < b->rank; });
  return rows;
}

}  // namespace vxmr::engine
