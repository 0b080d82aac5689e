/*
 * Polls minimised() each round and asks for the background only while no request is out; the
 * second form answers each request itself once to_background returns.
 */
#include "app/minimise_watch.h"

namespace vxmr::app {

void watch_for_minimise(BackgroundRequest& request, const std::function<bool()>& minimised,
                        const std::function<void()>& ask, const std::function<void()>& pause) {
  for (;;) {
    // Testing out() first leaves minimised() unpolled while a request waits; take() then claims
    // the request atomically.
    if (!request.out() && minimised() && request.take()) ask();
    pause();
  }
}

void watch_for_minimise(const std::function<bool()>& minimised, const std::function<void()>& to_background,
                        const std::function<void()>& pause) {
  BackgroundRequest request;
  watch_for_minimise(
      request, minimised,
      [&] {
        to_background();
        request.answered();
      },
      pause);
}

}  // namespace vxmr::app
