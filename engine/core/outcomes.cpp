#include "engine/core/outcomes.h"

#include <mutex>

#include "base/run_log.h"

namespace vxmr::engine {
namespace {

struct Counter {
  std::mutex mu;
  DayCounts counts;
};
Counter& counter() {
  static auto* c = new Counter;  // never destroyed: workers may report during exit
  return *c;
}

constexpr std::array<std::string_view, kOutcomeKinds> kOutcomeText = {
    "quest step answered", "quest finished",  "treasure hunt joined",     "ore gathered",
    "treasure area left complete", "treasure area left before completing", "potions bought",
    "character revived",   "skill upgraded",  "skill panel closed",
    "recovered: reconnected", "recovered: entered the game again", "recovered: page reloaded",
    "recovered: browser reopened"};

std::string percent_of(std::uint64_t part, std::uint64_t whole) {
  if (whole == 0) return "0 %";
  return std::to_string((part * 100 + whole / 2) / whole) + " %";
}

}  // namespace

void report_outcome(Outcome kind, std::string_view detail) {
  std::string line = "outcome: ";
  line += kOutcomeText[std::size_t(kind)];
  if (!detail.empty()) {
    line += " (";
    line += detail;
    line += ')';
  }
  {
    std::lock_guard lock(counter().mu);
    ++counter().counts.outcomes[std::size_t(kind)];
  }
  run_log(line);
}

void count_give_up() {
  std::lock_guard lock(counter().mu);
  ++counter().counts.give_ups;
}

void count_capture(capture::Captured captured) {
  std::lock_guard lock(counter().mu);
  auto& c = counter().counts;
  ++c.captures;
  if (captured == capture::Captured::kFromScreen) ++c.from_screen;
  if (!capture::gave_frame(captured)) ++c.without_frame;
}

void count_handover(std::uint64_t player_ms) {
  std::lock_guard lock(counter().mu);
  ++counter().counts.handovers;
  counter().counts.player_ms += player_ms;
}

DayCounts day_counts() {
  std::lock_guard lock(counter().mu);
  return counter().counts;
}

void reset_day_counts() {
  std::lock_guard lock(counter().mu);
  counter().counts = {};
}

std::uint64_t DayCounts::recoveries() const {
  return of(Outcome::kReconnected) + of(Outcome::kEnteredAgain) + of(Outcome::kPageReloaded) +
         of(Outcome::kBrowserReopened);
}

std::string day_line(const DayCounts& c) {
  using O = Outcome;
  auto n = [&](O kind) { return std::to_string(c.of(kind)); };
  std::string line = "day: quests " + n(O::kQuestFinished) + " (steps " + n(O::kQuestStep) + ")";
  line += ", treasure " + n(O::kHuntJoined) + " joined, " + n(O::kHuntCompleted) + " completed, " +
          n(O::kHuntLeftEarly) + " left early, ore " + n(O::kOreGathered);
  line += ", potions " + n(O::kPotionsBought) + ", revivals " + n(O::kRevived);
  line += ", skills " + n(O::kSkillUpgraded) + " (panels closed " + n(O::kSkillPanelClosed) + ")";
  line += "; recovered " + std::to_string(c.recoveries()) + " (reconnected " + n(O::kReconnected) + ", entered " +
          n(O::kEnteredAgain) + ", reloaded " + n(O::kPageReloaded) + ", reopened " + n(O::kBrowserReopened) + ")";
  line += "; give-ups " + std::to_string(c.give_ups);
  line += "; captures " + std::to_string(c.captures) + ": " + percent_of(c.from_screen, c.captures) +
          " from the screen, " + percent_of(c.without_frame, c.captures) + " without a frame";
  // Told only on a day the player came: a day without keeps its line.
  if (c.handovers > 0)
    line += "; handovers " + std::to_string(c.handovers) + " (the player's " + std::to_string(c.player_ms / 1000) + " s)";
  return line;
}

std::string day_in_short(const DayCounts& c) {
  using O = Outcome;
  const struct {
    std::string_view name;
    std::uint64_t count;
  } items[] = {{"任务", c.of(O::kQuestFinished)}, {"寻宝", c.of(O::kHuntJoined)},
               {"矿", c.of(O::kOreGathered)},     {"药", c.of(O::kPotionsBought)},
               {"复活", c.of(O::kRevived)},        {"技能", c.of(O::kSkillUpgraded)},
               {"恢复", c.recoveries()},          {"放弃", c.give_ups},
               {"让手", c.handovers}};
  std::string text;
  for (const auto& item : items) {
    if (item.count == 0) continue;
    if (!text.empty()) text += ' ';
    text += item.name;
    text += std::to_string(item.count);
  }
  return text;
}

}  // namespace vxmr::engine
