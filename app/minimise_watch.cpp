#include "app/minimise_watch.h"

namespace vxmr::app {

void watch_for_minimise(const std::function<bool()>& minimised, const std::function<void()>& to_background,
                        const std::function<void()>& pause) {
  for (;;) {
    if (minimised()) to_background();
    pause();
  }
}

}  // namespace vxmr::app
