/*
 * Polls two conditions in rounds and records since when both held together; any round where either
 * fails resets that start, so only an unbroken span of kFrozenForMs calls end.
 */
#include "app/frozen_watch.h"

#include <optional>

namespace vxmr::app {

void watch_for_frozen_display(const std::function<bool()>& copies_hang, const std::function<bool()>& window_answers,
                              const std::function<std::int64_t()>& now_ms, const std::function<void()>& end,
                              const std::function<void()>& pause) {
  std::optional<std::int64_t> frozen_since;
  for (;;) {
    if (copies_hang() && !window_answers()) {
      const std::int64_t now = now_ms();
      if (!frozen_since) frozen_since = now;
      // For example, if both conditions were first seen at 1000 ms, the first round at 61000 ms or
      // later calls end.
      if (now - *frozen_since >= kFrozenForMs) {
        end();
        return;
      }
    } else {
      frozen_since.reset();
    }
    pause();
  }
}

}  // namespace vxmr::app
