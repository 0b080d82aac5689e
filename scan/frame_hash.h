// A cheap fingerprint of a frame's pixels: two frames with the same hash
// are, for the purpose of waiting for a window to redraw, the same frame.
#pragma once

#include <cstdint>

#include "scan/image.h"

namespace vxmr::scan {

// Hash of the pixels (and the size) of a view; the stride's padding is not
// part of it.
std::uint64_t frame_hash(const ImageView& frame);

}  // namespace vxmr::scan
