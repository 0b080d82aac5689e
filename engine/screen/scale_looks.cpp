#include "engine/screen/scale_looks.h"

#include <algorithm>

namespace vxmr::engine {

ScaleLook ScaleLooks::due(std::int64_t now_ms) const {
  if (now_ms >= next_thorough_ms_) return ScaleLook::kThorough;
  if (now_ms >= next_likely_ms_) return ScaleLook::kLikely;
  return ScaleLook::kNone;
}

void ScaleLooks::looked(ScaleLook kind, std::int64_t at_ms, std::int64_t cost_ms) {
  const std::int64_t share = kLookShare * std::max<std::int64_t>(cost_ms, 0);
  if (kind == ScaleLook::kThorough) {
    next_thorough_ms_ = at_ms + std::max(kSweepAgainMs, share);
    // A thorough look went through the likely scales too; what a likely
    // look costs alone is learnt at the first one.
    next_likely_ms_ = std::max(next_likely_ms_, at_ms + kLookAgainMs);
  } else if (kind == ScaleLook::kLikely) {
    next_likely_ms_ = at_ms + std::max(kLookAgainMs, share);
  }
}

}  // namespace vxmr::engine
