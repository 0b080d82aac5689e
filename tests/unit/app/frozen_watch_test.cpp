// The frozen-display watcher ends the program only when copies hang and the
// window does not answer, both for the whole of kFrozenForMs: either alone,
// or both for a while with a round between where one recovered, is no
// reason.
#include "app/frozen_watch.h"

#include <gtest/gtest.h>

#include <string>

namespace vxmr::app {
namespace {

struct ProgramEnds {};

// Runs the watcher over rounds described by two strings (one character per
// round: 'h' copies hang / 'a' the window answers, '.' not), kFrozenCheckMs
// apart; the round at which it ends the program (1-based), or 0.
int ended_at(const std::string& hang, const std::string& answers) {
  std::size_t round = 0;
  int ended = 0;
  try {
    watch_for_frozen_display([&] { return hang[round] == 'h'; }, [&] { return answers[round] == 'a'; },
                             [&] { return std::int64_t(round) * kFrozenCheckMs; }, [&] { ended = int(round) + 1; },
                             [&] {
                               if (++round >= hang.size()) throw ProgramEnds{};
                             });
  } catch (const ProgramEnds&) {
  }
  return ended;
}

TEST(FrozenWatch, EndsOnlyWhenBothHoldForTheWholeTime) {
  constexpr int kRounds = int(kFrozenForMs / kFrozenCheckMs);  // rounds apart the first and the last check
  const std::string n(kRounds + 1, 'h'), none(kRounds + 1, '.');
  EXPECT_EQ(ended_at(n, none), kRounds + 1) << "hung copies and a silent window for the whole time";
  EXPECT_EQ(ended_at(n, std::string(kRounds + 1, 'a')), 0) << "the window answers: a hung game, not a frozen display";
  EXPECT_EQ(ended_at(none, none), 0) << "copies come back: a busy window, not a frozen display";
  std::string recovered = none;
  recovered[kRounds / 2] = 'a';
  EXPECT_EQ(ended_at(n, recovered), 0) << "the window answered once in between";
  EXPECT_EQ(ended_at(n + n, recovered + none), kRounds / 2 + 1 + kRounds + 1) << "the time counts anew after it";
}

}  // namespace
}  // namespace vxmr::app
