// A frame or reference image: 32-bit BGRA pixels, rows top to bottom.
//
// Image owns its pixels; ImageView looks at pixels owned elsewhere (a capture
// buffer, a sub-rectangle) and may have a stride larger than width * 4.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace vxmr::scan {

// One pixel as 0xAARRGGBB; in memory (little-endian) the bytes are B, G, R, A.
using Argb = std::uint32_t;

constexpr Argb argb(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 0xff) {
  return (Argb(a) << 24) | (Argb(r) << 16) | (Argb(g) << 8) | Argb(b);
}
constexpr std::uint8_t red_of(Argb p) { return std::uint8_t(p >> 16); }
constexpr std::uint8_t green_of(Argb p) { return std::uint8_t(p >> 8); }
constexpr std::uint8_t blue_of(Argb p) { return std::uint8_t(p); }
constexpr Argb rgb_of(Argb p) { return p & 0x00ffffffu; }

struct ImageView {
  const std::uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
  std::ptrdiff_t stride = 0;  // bytes from one row to the next

  bool empty() const { return width <= 0 || height <= 0 || data == nullptr; }
  const Argb* row(int y) const { return reinterpret_cast<const Argb*>(data + y * stride); }
  Argb at(int x, int y) const { return row(y)[x]; }
};

class Image {
 public:
  Image() = default;
  // Zero-filled (transparent black); stride is width * 4.
  Image(int width, int height)
      : width_(width > 0 ? width : 0),
        height_(height > 0 ? height : 0),
        pixels_(std::size_t(width_) * std::size_t(height_)) {}
  // A moved-from image is empty: its size goes with its pixels, so nothing
  // can take it for an image of that size without them.
  Image(const Image&) = default;
  Image& operator=(const Image&) = default;
  Image(Image&& o) noexcept
      : width_(std::exchange(o.width_, 0)), height_(std::exchange(o.height_, 0)), pixels_(std::move(o.pixels_)) {}
  Image& operator=(Image&& o) noexcept {
    width_ = std::exchange(o.width_, 0);
    height_ = std::exchange(o.height_, 0);
    pixels_ = std::move(o.pixels_);
    o.pixels_.clear();
    return *this;
  }

  int width() const { return width_; }
  int height() const { return height_; }
  std::ptrdiff_t stride() const { return std::ptrdiff_t(width_) * 4; }
  bool empty() const { return width_ == 0 || height_ == 0; }

  Argb* row(int y) { return pixels_.data() + std::size_t(y) * std::size_t(width_); }
  const Argb* row(int y) const { return pixels_.data() + std::size_t(y) * std::size_t(width_); }
  Argb at(int x, int y) const { return row(y)[x]; }
  void set(int x, int y, Argb p) { row(y)[x] = p; }
  void fill(Argb p) { pixels_.assign(pixels_.size(), p); }

  std::uint8_t* bytes() { return reinterpret_cast<std::uint8_t*>(pixels_.data()); }
  const std::uint8_t* bytes() const { return reinterpret_cast<const std::uint8_t*>(pixels_.data()); }
  std::size_t byte_size() const { return pixels_.size() * 4; }

  ImageView view() const { return {bytes(), width_, height_, stride()}; }

  bool operator==(const Image& o) const {
    return width_ == o.width_ && height_ == o.height_ && pixels_ == o.pixels_;
  }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Argb> pixels_;
};

}  // namespace vxmr::scan
