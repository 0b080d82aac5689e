// The minimise watcher keeps watching for as long as the program runs: a
// browser minimised after five hours (18000 rounds) still goes to the
// background, and only the end of the program ends the watch.
#include "app/minimise_watch.h"

#include <gtest/gtest.h>

#include <vector>

namespace vxmr::app {
namespace {

struct ProgramEnds {};

TEST(MinimiseWatch, WatchesUntilTheProgramEndsNotForAFixedNumberOfRounds) {
  constexpr int kRounds = 3 * 18000;  // fifteen hours of one-second rounds
  int round = 1;
  std::vector<int> minimised_at = {1, 18000, 18001, kRounds};
  std::vector<int> sent;
  EXPECT_THROW(watch_for_minimise(
                   [&] {
                     for (int r : minimised_at)
                       if (r == round) return true;
                     return false;
                   },
                   [&] { sent.push_back(round); },
                   [&] {
                     if (++round > kRounds) throw ProgramEnds{};
                   }),
               ProgramEnds);
  EXPECT_EQ(sent, minimised_at);
}

}  // namespace
}  // namespace vxmr::app
