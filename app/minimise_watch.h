// The minimise watcher's round: a browser the player minimised is sent to the
// background (a minimised window draws nothing, so the game could no longer
// be seen). It watches for as long as the program runs: the tasks run for
// days, and a browser minimised in the sixth hour needs it as much as one
// minimised in the first.
//
// The watcher only asks: the window's thread sends the browser to the
// background (its tray icon and its window are that thread's own), through
// calls into the browser that a hung browser holds for as long as it hangs.
// While such a request is out, the watcher asks no more, so a minimised,
// hung browser costs one waiting call, not a new one every round.
#pragma once

#include <atomic>
#include <functional>

namespace vxmr::app {

inline constexpr int kWatcherPauseMs = 1000;

// Whether a request to send the browser to the background is still out:
// taken by the watcher's round, answered once the calls into the browser it
// led to have returned (or were never made).
class BackgroundRequest {
 public:
  // True when none was out: the caller has the request and must see it answered.
  bool take() { return !out_.exchange(true); }
  void answered() { out_.store(false); }
  bool out() const { return out_.load(); }

 private:
  std::atomic<bool> out_{false};
};

// Rounds of: minimised() with no request out ? ask() : nothing, then pause().
// ask() hands the request on (to the window's thread), which answers it
// when its calls are done. Ends only when pause() throws (the watcher's
// worker is stopped at the program's end).
void watch_for_minimise(BackgroundRequest& request, const std::function<bool()>& minimised,
                        const std::function<void()>& ask, const std::function<void()>& pause);
// The same where sending to the background is done within the round.
void watch_for_minimise(const std::function<bool()>& minimised, const std::function<void()>& to_background,
                        const std::function<void()>& pause);

}  // namespace vxmr::app
