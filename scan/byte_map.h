// A byte per pixel of a search region: the pre-digested form of the frame the
// position filter reads. Rows carry slack at the end so that the filter may
// read a whole vector past the last position without leaving the allocation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vxmr::scan {

// Widest vector the filter loads (AVX2) plus one, so unaligned loads that start
// at the last valid byte stay inside the buffer.
constexpr int kByteMapSlack = 64;

class ByteMap {
 public:
  ByteMap() = default;
  ByteMap(int width, int height)
      : width_(width), height_(height), stride_(width + kByteMapSlack),
        bytes_(std::size_t(stride_) * std::size_t(height) + kByteMapSlack, 0) {}

  // Takes a new size, keeping the allocation when it is large enough (scratch
  // maps are reused from search to search). Contents are unspecified after.
  void reshape(int width, int height) {
    width_ = width, height_ = height, stride_ = width + kByteMapSlack;
    const std::size_t need = std::size_t(stride_) * std::size_t(height) + kByteMapSlack;
    if (bytes_.size() < need) bytes_.resize(need, 0);
  }

  int width() const { return width_; }
  int height() const { return height_; }
  std::ptrdiff_t stride() const { return stride_; }
  std::uint8_t* row(int y) { return bytes_.data() + std::ptrdiff_t(y) * stride_; }
  const std::uint8_t* row(int y) const { return bytes_.data() + std::ptrdiff_t(y) * stride_; }
  const std::uint8_t* data() const { return bytes_.data(); }

 private:
  int width_ = 0;
  int height_ = 0;
  std::ptrdiff_t stride_ = 0;
  std::vector<std::uint8_t> bytes_;
};

}  // namespace vxmr::scan
