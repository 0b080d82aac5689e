#include "scan/frame_hash.h"

#include <cstring>

namespace vxmr::scan {
namespace {

constexpr std::uint64_t kMultiplier = 0x9e3779b97f4a7c15ull;

std::uint64_t mix(std::uint64_t h, std::uint64_t word) {
  h ^= word * kMultiplier;
  return (h << 27 | h >> 37) * 0xbf58476d1ce4e5b9ull;
}

}  // namespace

// Four words at a time into four independent lanes: a single chain of
// multiplications would leave the processor waiting on each one, and the
// hash is taken of every frame a search looks at.
std::uint64_t frame_hash(const ImageView& frame) {
  std::uint64_t lane[4] = {0x84222325cbf29ce4ull, 0x9ae16a3b2f90404full, 0xc3a5c85c97cb3127ull,
                           0xb492b66fbe98f273ull};
  lane[0] = mix(lane[0], (std::uint64_t(std::uint32_t(frame.width)) << 32) | std::uint32_t(frame.height));
  if (frame.empty()) return lane[0];
  const std::size_t row_bytes = std::size_t(frame.width) * 4;
  for (int y = 0; y < frame.height; ++y) {
    const std::uint8_t* p = frame.data + std::ptrdiff_t(y) * frame.stride;
    std::size_t i = 0;
    for (; i + 32 <= row_bytes; i += 32) {
      for (int k = 0; k < 4; ++k) {
        std::uint64_t word;
        std::memcpy(&word, p + i + 8 * k, 8);
        lane[k] = mix(lane[k], word);
      }
    }
    for (; i + 8 <= row_bytes; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, p + i, 8);
      lane[0] = mix(lane[0], word);
    }
    if (i < row_bytes) {
      std::uint32_t last;
      std::memcpy(&last, p + i, 4);
      lane[1] = mix(lane[1], last);
    }
  }
  return mix(mix(mix(lane[0], lane[1]), lane[2]), lane[3]);
}

}  // namespace vxmr::scan
