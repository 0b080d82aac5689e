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

std::uint64_t frame_hash(const ImageView& frame) {
  std::uint64_t h = mix(0x84222325cbf29ce4ull, (std::uint64_t(std::uint32_t(frame.width)) << 32) |
                                                   std::uint32_t(frame.height));
  if (frame.empty()) return h;
  const std::size_t row_bytes = std::size_t(frame.width) * 4;
  for (int y = 0; y < frame.height; ++y) {
    const std::uint8_t* p = frame.data + std::ptrdiff_t(y) * frame.stride;
    std::size_t i = 0;
    for (; i + 8 <= row_bytes; i += 8) {
      std::uint64_t word;
      std::memcpy(&word, p + i, 8);
      h = mix(h, word);
    }
    if (i < row_bytes) {
      std::uint32_t last;
      std::memcpy(&last, p + i, 4);
      h = mix(h, last);
    }
  }
  return h;
}

}  // namespace vxmr::scan
