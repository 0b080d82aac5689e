// When the game view looks for the game's scale again while no landmark has
// settled it (game_view.h). Two kinds of look: a likely one (100 % and the
// scales a screen is likely at) and a thorough one (every scale, and how
// close the likeliest came when none fits), which costs many times more.
// Each kind is paced by its own last cost, so that looks take no more than
// one kLookShare-th of a core, and none comes sooner than kLookAgainMs (a
// sweep: kSweepAgainMs) after the last of its kind: a thorough sweep that
// failed does not hold off the cheap look that takes up a landmark showing
// again. Costs are taken on the screen's clock (engine/core/clock.h).
#pragma once

#include <cstdint>

namespace vxmr::engine {

enum class ScaleLook { kNone, kLikely, kThorough };

class ScaleLooks {
 public:
  static constexpr std::int64_t kLookAgainMs = 2000;
  // Every scale is tried again only where the likely ones found nothing for
  // a while: a landmark that shows again at a likely scale needs no sweep.
  static constexpr std::int64_t kSweepAgainMs = 60000;
  static constexpr std::int64_t kLookShare = 20;

  // A new binding or a new window size: a thorough look is due at once.
  void restart() { *this = ScaleLooks{}; }
  // The look due at now_ms: the thorough one when both are.
  ScaleLook due(std::int64_t now_ms) const;
  // A look of `kind` made at at_ms that took cost_ms.
  void looked(ScaleLook kind, std::int64_t at_ms, std::int64_t cost_ms);

 private:
  std::int64_t next_likely_ms_ = 0, next_thorough_ms_ = 0;
};

}  // namespace vxmr::engine
