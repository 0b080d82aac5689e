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

// A minimised browser that hangs: the window's thread's calls into it do not
// come back, so the request stays out, and the watcher asks no more however
// many rounds go by (each ask costs a thread that waits on the browser).
// Once the calls return, a browser still minimised is asked for again.
TEST(MinimiseWatch, AsksAgainOnlyOnceTheLastRequestWasAnswered) {
  constexpr int kHungRounds = 600, kRounds = 610;
  int round = 1;
  std::vector<int> asked;
  BackgroundRequest request;
  EXPECT_THROW(watch_for_minimise(
                   request, [] { return true; }, [&] { asked.push_back(round); },
                   [&] {
                     if (round == kHungRounds) request.answered();  // the browser answers at last
                     if (++round > kRounds) throw ProgramEnds{};
                   }),
               ProgramEnds);
  EXPECT_EQ(asked, (std::vector<int>{1, kHungRounds + 1}));
}

}  // namespace
}  // namespace vxmr::app
