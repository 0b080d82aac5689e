// Copies that may hang: the caller is held at most the bound, one copy is in
// the system at a time, a hung copy costs one thread however often copies
// are asked for, and the copy still out outlives everything it was started
// from. Run under ThreadSanitizer.
//
// Nothing here depends on the machine's pace: a bound that a copy must meet
// is one no busy machine comes near, a bound that must run out is waited
// for as an event (the copy has begun, the source reads hung), and a copy
// that must be under way is one that has said so.
#include "capture/bounded_copy.h"
#include "capture/lent_thread.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace vxmr::capture {
namespace {

using namespace std::chrono_literals;
using Outcome = BoundedCopies::Outcome;
using scan::Argb;

using vxmr::testing::wait_until;

// A bound no copy that returns at once comes near, however busy the machine.
constexpr std::chrono::milliseconds kAmple = vxmr::testing::kEventBound;

// A copy that does not return until let go.
struct Hold {
  std::mutex mu;
  std::condition_variable cv;
  bool let_go = false;
  bool returned = false;
  void wait() {
    std::unique_lock lock(mu);
    cv.wait(lock, [&] { return let_go; });
  }
  void release() {
    std::lock_guard lock(mu);
    let_go = true;
    cv.notify_all();
  }
  void mark_returned() {
    std::lock_guard lock(mu);
    returned = true;
    cv.notify_all();
  }
  bool wait_returned() {
    std::unique_lock lock(mu);
    return cv.wait_for(lock, kAmple, [&] { return returned; });
  }
  bool has_returned() {
    std::lock_guard lock(mu);
    return returned;
  }
};

TEST(BoundedCopies, ACopyInTimeGivesItsFrameInTheLentBuffer) {
  BoundedCopies copies(kAmple);
  Image frame(40, 30);
  const scan::Argb* lent = frame.row(0);
  const int source = 0;
  EXPECT_EQ(copies.run(&source,
                       [](Image& f) {
                         if (f.width() != 40 || f.height() != 30) f = Image(40, 30);
                         f.fill(0xff112233u);
                         return true;
                       },
                       frame),
            Outcome::kCopied);
  ASSERT_EQ(frame.width(), 40);
  EXPECT_EQ(frame.row(0), lent) << "a buffer of the right size is reused";
  EXPECT_EQ(frame.row(29)[39], 0xff112233u);

  EXPECT_EQ(copies.run(&source, [](Image&) { return false; }, frame), Outcome::kNotCopied);
  EXPECT_FALSE(copies.hung(&source));
}

TEST(BoundedCopies, CopiesOneAfterAnotherShareAThread) {
  BoundedCopies copies(kAmple);
  const int source = 0;
  std::mutex mu;
  std::set<std::thread::id> threads;
  Image frame;
  for (int i = 0; i < 20; ++i)
    ASSERT_EQ(copies.run(&source,
                         [&](Image&) {
                           std::lock_guard lock(mu);
                           threads.insert(std::this_thread::get_id());
                           return true;
                         },
                         frame),
              Outcome::kCopied);
  std::lock_guard lock(mu);
  EXPECT_LE(threads.size(), 2u) << "a thread per copy costs more than the copy";
}

TEST(BoundedCopies, AHungCopyHoldsTheCallerOnlyTheBoundAndNothingIsAskedMeanwhile) {
  BoundedCopies copies(100ms);
  const int hung_window = 0, screen = 0;
  auto hold = std::make_shared<Hold>();
  std::atomic<int> started{0};
  auto hanging = [hold, &started](Image&) {
    ++started;
    hold->wait();
    hold->mark_returned();
    return true;
  };

  // On a busy machine the copying thread may come to a copy only after its
  // caller gave up, and that copy is rightly never made: ask until one began.
  Image frame(8, 8);
  do {
    EXPECT_EQ(copies.run(&hung_window, hanging, frame), Outcome::kNoAnswer);
  } while (started.load() == 0);
  EXPECT_FALSE(hold->has_returned()) << "the caller must not be held by a hung copy";
  // The bound counts from the copy's start, which came after its caller's
  // wait began.
  ASSERT_TRUE(wait_until([&] { return copies.hung(&hung_window); }));

  // Asked again while the first is still out: no second copy is started,
  // of this source or any other (the screen beside a hung window would be a
  // second thread in the display driver).
  EXPECT_EQ(copies.run(&hung_window, hanging, frame), Outcome::kNoAnswer);
  EXPECT_FALSE(copies.hung(&screen));
  std::atomic<bool> screen_copied{false};
  EXPECT_EQ(copies.run(&screen, [&](Image&) { return screen_copied = true; }, frame), Outcome::kNoAnswer);
  EXPECT_EQ(started.load(), 1);

  // Once the hung copy returns, the source is asked again.
  hold->release();
  ASSERT_TRUE(hold->wait_returned());
  EXPECT_TRUE(wait_until([&] { return !copies.hung(&hung_window); }));
  // Within the short bound only if the copying thread comes to it in time:
  // asked until it does, and never answered "nothing to copy".
  Outcome again = Outcome::kNoAnswer;
  EXPECT_TRUE(wait_until([&] {
    again = copies.run(&hung_window, [](Image&) { return true; }, frame);
    return again != Outcome::kNoAnswer;
  }));
  EXPECT_EQ(again, Outcome::kCopied);
  EXPECT_FALSE(screen_copied.load()) << "a copy asked for while the system was hung is never made";
}

// Callers on several threads at once, of several sources: every copy is
// made, and never two at the same time.
TEST(BoundedCopies, OneCopyIsInTheSystemAtATime) {
  BoundedCopies copies(kAmple);
  const int sources[3] = {};
  std::atomic<int> inside{0}, most{0}, copied{0};
  auto copy = [&](Image& f) {
    const int now = ++inside;
    for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
    }
    std::this_thread::sleep_for(2ms);
    --inside;
    f = Image(2, 2);
    return true;
  };
  std::vector<std::thread> callers;
  for (int t = 0; t < 4; ++t)
    callers.emplace_back([&, t] {
      for (int i = 0; i < 10; ++i) {
        Image f;
        if (copies.run(&sources[(t + i) % 3], copy, f) == Outcome::kCopied) ++copied;
      }
    });
  for (auto& c : callers) c.join();
  EXPECT_EQ(copied.load(), 40);
  EXPECT_EQ(most.load(), 1);
}

TEST(BoundedCopies, CopiesInProgressAtOnceAreNoHang) {
  BoundedCopies copies(kAmple);
  const int window = 0;
  std::atomic<int> asking{0}, copied{0};
  // The first copy lasts until both callers have asked.
  auto slow = [&asking](Image& f) {
    wait_until([&] { return asking.load() == 2; });
    f = Image(4, 4);
    return true;
  };
  std::thread other([&] {
    Image f;
    ++asking;
    if (copies.run(&window, slow, f) == Outcome::kCopied) ++copied;
  });
  Image f;
  ++asking;
  if (copies.run(&window, slow, f) == Outcome::kCopied) ++copied;
  other.join();
  EXPECT_EQ(copied.load(), 2);
}

TEST(BoundedCopies, ACopyStillOutOutlivesItsCaller) {
  auto hold = std::make_shared<Hold>();
  auto started = std::make_shared<std::atomic<bool>>(false);
  {
    BoundedCopies copies(20ms);
    const int window = 0;
    do {  // until a copy began (one whose caller gave up first is not made)
      Image frame(16, 16);
      EXPECT_EQ(copies.run(&window,
                           [hold, started](Image& f) {
                             *started = true;
                             hold->wait();
                             f.fill(0);  // the lent frame is still the copy's own
                             hold->mark_returned();
                             return true;
                           },
                           frame),
                Outcome::kNoAnswer);
      EXPECT_EQ(frame.width(), 0) << "after no answer the frame is empty, not shared with the copy";
    } while (!started->load());
  }
  hold->release();
  EXPECT_TRUE(hold->wait_returned());
}

// The thread that does part of every copy (lent_thread.h) may ask for a copy
// itself: it does that part while it waits, and the copy comes in time.
TEST(BoundedCopies, ACallerWhoseThreadDoesPartOfTheCopyDoesItWhileItWaits) {
  // Were the part not done while the caller waits, nothing would do it and
  // the copy would come back with no answer at the bound.
  BoundedCopies copies(kAmple);
  LentThread lent;
  lent.lend([] { return true; });  // woken in vain: this thread serves only while it waits
  const int screen = 0;
  std::thread::id part_done_on;
  Image frame;
  EXPECT_EQ(copies.run(&screen,
                       [&](Image& f) {
                         return lent.run([&] {
                           part_done_on = std::this_thread::get_id();
                           f = Image(2, 2);
                           return true;
                         });
                       },
                       frame, &lent),
            Outcome::kCopied);
  EXPECT_EQ(part_done_on, std::this_thread::get_id());
  EXPECT_EQ(frame.width(), 2);
  lent.end_loan();
}

}  // namespace
}  // namespace vxmr::capture
