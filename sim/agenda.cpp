#include "sim/agenda.h"

#include <limits>

namespace vxmr::sim {

void Agenda::add(const Timing& t) {
  Entry e;
  e.timing = t;
  if (!t.until || t.at < *t.until) e.next = t.at;
  entries_.push_back(e);
}

std::optional<Ms> Agenda::next_due() const {
  std::optional<Ms> due;
  for (const Entry& e : entries_)
    if (e.next && (!due || *e.next < *due)) due = e.next;
  return due;
}

std::optional<Occurrence> Agenda::take(Ms now) {
  Entry* first = nullptr;
  std::size_t index = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    // Strictly earlier only, so that ties go to the plan given first.
    if (e.next && *e.next <= now && (!first || *e.next < *first->next)) {
      first = &e;
      index = i;
    }
  }
  if (!first) return std::nullopt;

  const Occurrence o{index, ++first->taken, *first->next, first->timing.line};
  const Timing& t = first->timing;
  if (t.every <= 0 || o.due > std::numeric_limits<Ms>::max() - t.every) {
    first->next.reset();  // once, or the clock could never get there
  } else {
    const Ms repeat = o.due + t.every;
    if (t.until && repeat >= *t.until) first->next.reset();
    else first->next = repeat;
  }
  return o;
}

}  // namespace vxmr::sim
