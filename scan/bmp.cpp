#include "scan/bmp.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "base/file_write.h"

namespace vxmr::scan {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER, the one writers use
constexpr std::uint32_t kCompressionRgb = 0;
constexpr std::uint32_t kCompressionBitfields = 3;
constexpr std::uint32_t kPixelsPerMetreAt72Dpi = 2835;

// Little-endian readers over a byte span that has been size-checked first.
std::uint16_t le16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
void put16(std::vector<std::uint8_t>& v, std::uint16_t x) {
  v.push_back(std::uint8_t(x));
  v.push_back(std::uint8_t(x >> 8));
}
void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(std::uint8_t(x >> (8 * i)));
}

BmpDecode fail(const char* reason) { return {Image(), reason}; }

// Plain BGR(A) rows, or 32-bit rows with the one set of colour masks that
// means the same; why anything else is refused, or null.
const char* layout_problem(std::span<const std::uint8_t> in, std::uint32_t header_size, std::uint32_t pixel_offset,
                           std::uint16_t bits, std::uint32_t compression) {
  if (compression == kCompressionRgb) return nullptr;
  if (compression != kCompressionBitfields) return "compressed BMPs (RLE, JPEG, PNG) are not supported";
  if (bits != 32) return "BI_BITFIELDS is supported for 32-bit only";
  // The masks follow a 40-byte header, or sit inside the larger headers.
  const std::size_t mask_at = kFileHeaderSize + 40;
  if (in.size() < mask_at + 12) return "truncated colour masks";
  if (header_size == kInfoHeaderSize && pixel_offset < mask_at + 12) return "pixel data overlaps colour masks";
  const std::uint8_t* b = in.data();
  const std::uint32_t rm = le32(b + mask_at), gm = le32(b + mask_at + 4), bm = le32(b + mask_at + 8);
  if (rm != 0x00ff0000u || gm != 0x0000ff00u || bm != 0x000000ffu)
    return "BI_BITFIELDS masks other than 00ff0000/0000ff00/000000ff are not supported";
  return nullptr;
}

}  // namespace

BmpDecode decode_bmp(std::span<const std::uint8_t> in) {
  const std::size_t n = in.size();
  const std::uint8_t* b = in.data();
  if (n < kFileHeaderSize + 4) return fail("too short for a BMP header");
  if (b[0] != 'B' || b[1] != 'M') return fail("not a BMP file (no 'BM' signature)");
  const std::uint32_t pixel_offset = le32(b + 10);
  const std::uint32_t header_size = le32(b + 14);
  if (header_size == 12) return fail("OS/2 core header is not supported");
  // Known header sizes: BITMAPINFOHEADER (40), the Adobe variants with masks
  // (52, 56), and the V4 and V5 headers (108, 124).
  if (header_size != 40 && header_size != 52 && header_size != 56 && header_size != 108 && header_size != 124)
    return fail("unknown DIB header size");
  if (n < kFileHeaderSize + header_size) return fail("truncated DIB header");
  const std::uint8_t* h = b + kFileHeaderSize;
  const std::int32_t width = std::int32_t(le32(h + 4));
  const std::int32_t raw_height = std::int32_t(le32(h + 8));
  const std::uint16_t planes = le16(h + 12);
  const std::uint16_t bits = le16(h + 14);
  const std::uint32_t compression = le32(h + 16);

  if (planes != 1) return fail("plane count is not 1");
  if (bits != 24 && bits != 32) return fail("only 24-bit and 32-bit BMPs are supported");
  if (width <= 0) return fail("width is zero or negative");
  if (raw_height == 0) return fail("height is zero");
  // INT32_MIN has no positive counterpart; it is far beyond the limit anyway.
  if (raw_height == INT32_MIN) return fail("height too large (likely malformed or malicious)");
  const bool top_down = raw_height < 0;
  const std::int32_t height = top_down ? -raw_height : raw_height;
  if (width > kBmpMaxSide || height > kBmpMaxSide) return fail("image side above 16384 (likely malformed or malicious)");
  if (std::int64_t(width) * height > kBmpMaxPixels) return fail("too many pixels (likely malformed or malicious)");

  if (const char* why = layout_problem(in, header_size, pixel_offset, bits, compression)) return fail(why);

  // 64-bit arithmetic throughout: width * bits can exceed 32 bits in a forged header
  // even within the side limit only by a little, but the products below must not wrap.
  const std::uint64_t bytes_per_pixel = bits / 8;
  const std::uint64_t row_bytes = ((std::uint64_t(width) * bits + 31) / 32) * 4;
  if (pixel_offset < kFileHeaderSize + header_size) return fail("pixel data offset inside the header");
  if (pixel_offset > n) return fail("pixel data offset beyond end of file");
  // The last row's padding is often cut off by writers; require only its pixels.
  const std::uint64_t needed = row_bytes * std::uint64_t(height - 1) + std::uint64_t(width) * bytes_per_pixel;
  if (needed > n - pixel_offset) return fail("truncated pixel data");

  Image img(width, height);
  const std::uint8_t* pixels = b + pixel_offset;
  for (int y = 0; y < height; ++y) {
    const int src_row = top_down ? y : height - 1 - y;
    const std::uint8_t* s = pixels + row_bytes * std::uint64_t(src_row);
    Argb* d = img.row(y);
    for (int x = 0; x < width; ++x, s += bytes_per_pixel) d[x] = argb(s[2], s[1], s[0]);
  }
  return {std::move(img), {}};
}

std::vector<std::uint8_t> encode_bmp(const ImageView& image, BmpBits bits_choice) {
  std::vector<std::uint8_t> out;
  if (image.empty()) return out;
  const int bits = int(bits_choice);
  const std::uint32_t bpp = std::uint32_t(bits / 8);
  const std::uint32_t row_bytes = ((std::uint32_t(image.width) * std::uint32_t(bits) + 31) / 32) * 4;
  const std::uint32_t data_size = row_bytes * std::uint32_t(image.height);
  const std::uint32_t offset = std::uint32_t(kFileHeaderSize) + kInfoHeaderSize;
  out.reserve(offset + data_size);
  out.push_back('B');
  out.push_back('M');
  put32(out, offset + data_size);
  put32(out, 0);  // reserved
  put32(out, offset);
  put32(out, kInfoHeaderSize);
  put32(out, std::uint32_t(image.width));
  put32(out, std::uint32_t(image.height));  // positive: bottom-up, what every reader accepts
  put16(out, 1);
  put16(out, std::uint16_t(bits));
  put32(out, kCompressionRgb);
  put32(out, data_size);
  put32(out, kPixelsPerMetreAt72Dpi);  // horizontal and vertical resolution
  put32(out, kPixelsPerMetreAt72Dpi);
  put32(out, 0);
  put32(out, 0);
  for (int y = image.height - 1; y >= 0; --y) {
    const Argb* r = image.row(y);
    std::size_t start = out.size();
    for (int x = 0; x < image.width; ++x) {
      out.push_back(blue_of(r[x]));
      out.push_back(green_of(r[x]));
      out.push_back(red_of(r[x]));
      if (bpp == 4) out.push_back(std::uint8_t(r[x] >> 24));
    }
    out.resize(start + row_bytes, 0);
  }
  return out;
}

FileBytes read_file_bytes(const std::filesystem::path& path, std::uintmax_t max_bytes) {
  auto refused = [](std::string why) { return FileBytes{{}, std::move(why)}; };
  std::ifstream f(path, std::ios::binary);
  if (!f) return refused("cannot open file");
  f.seekg(0, std::ios::end);
  const std::streamoff size = f.tellg();
  if (size < 0) return refused("cannot determine file size");
  if (std::uintmax_t(size) > max_bytes) return refused("file too large");
  f.seekg(0, std::ios::beg);
  FileBytes out;
  out.bytes.resize(std::size_t(size));
  if (size > 0 && !f.read(reinterpret_cast<char*>(out.bytes.data()), size)) return refused("cannot read file");
  return out;
}

BmpDecode read_bmp_file(const std::filesystem::path& path) {
  // A BMP within the pixel limit plus headers stays far below this.
  constexpr std::uintmax_t kMaxFile = std::uintmax_t(kBmpMaxPixels) * 4 + (1 << 20);
  const FileBytes file = read_file_bytes(path, kMaxFile);
  if (!file.ok()) return {Image(), file.error};
  return decode_bmp(file.bytes);
}

std::string write_bmp_file(const std::filesystem::path& path, const ImageView& image, BmpBits bits) {
  if (image.empty()) return "empty image";
  return write_file_bytes(path, encode_bmp(image, bits));
}

}  // namespace vxmr::scan
