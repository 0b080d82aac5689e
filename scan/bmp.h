// BMP files: memory in, an Image or a reason out; an Image in, BMP bytes out.
//
// Read: 24-bit and 32-bit, bottom-up or top-down, BI_RGB, and BI_BITFIELDS for
// 32-bit when the masks are the standard X8R8G8B8 ones (what screen grabbers
// and paint programs write). The result is always opaque (alpha 0xff): the
// fourth byte of a 32-bit BI_RGB pixel is "reserved" and writers fill it with
// anything. Every size is checked before it is used; see the limits below.
// Write: 24-bit or 32-bit, bottom-up, BI_RGB.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "scan/image.h"

namespace vxmr::scan {

// A reference image or a captured game frame is at most a few thousand pixels
// on a side. Larger headers are likely malformed or malicious, and refusing
// them keeps a bad file from asking for gigabytes.
constexpr int kBmpMaxSide = 16384;
constexpr std::int64_t kBmpMaxPixels = std::int64_t(1) << 26;  // at most 256 MiB of pixels

struct BmpDecode {
  Image image;
  std::string error;  // empty on success

  bool ok() const { return error.empty(); }
};

BmpDecode decode_bmp(std::span<const std::uint8_t> bytes);
BmpDecode read_bmp_file(const std::filesystem::path& path);

enum class BmpBits { k24 = 24, k32 = 32 };

std::vector<std::uint8_t> encode_bmp(const ImageView& image, BmpBits bits = BmpBits::k24);
// Returns an empty string on success, else the reason.
std::string write_bmp_file(const std::filesystem::path& path, const ImageView& image, BmpBits bits = BmpBits::k24);

// A whole file read into memory, or why it was not.
struct FileBytes {
  std::vector<std::uint8_t> bytes;
  std::string error;  // empty on success

  bool ok() const { return error.empty(); }
};

// Reads a whole file into memory; refuses files above max_bytes.
FileBytes read_file_bytes(const std::filesystem::path& path, std::uintmax_t max_bytes = std::uintmax_t(1) << 30);

}  // namespace vxmr::scan
