/*
 * Tests the BMP reader and writer. Hand-built files in several header sizes, bit depths and row
 * orders must decode to the same 2 x 2 picture. Malformed files must be refused with a reason and
 * an empty image. Images encoded by the writer, at 24 or 32 bits and from padded views, must read
 * back equal. The handmade builder writes each field at its byte offset in the file and info
 * headers, so a case can change one field alone.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "scan/bmp.h"
#include "scan_test_util.h"

namespace vxmr::scan {
namespace {

using namespace test;
using Bytes = std::vector<std::uint8_t>;

// Fields are stored low byte first. Only the low 16 bits of v are written.
void put16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = std::uint8_t(v), b[at + 1] = std::uint8_t(v >> 8);
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

// A hand-made BMP (not from our writer): the pixel bytes are given in file
// order, so a reader that swaps red and blue or flips rows fails.
Bytes handmade(int w, int h, int bits, bool top_down, std::uint32_t compression, const Bytes& pixel_bytes,
               std::uint32_t header_size = 40) {
  // Bitfield masks follow a 40-byte header as 12 extra bytes. The 108- and 124-byte headers hold
  // them inside, so the pixel offset does not grow for those.
  const bool masks = compression == 3 && header_size == 40;
  // Example: a 40-byte header with bitfields gives 14 + 40 + 12 = 66; a 124-byte header gives 14 +
  // 124 = 138.
  const std::uint32_t offset = 14 + header_size + (masks ? 12 : 0);
  Bytes b(offset, 0);
  b[0] = 'B', b[1] = 'M';
  // The file size field counts headers plus pixels: 54 + 16 = 70 for the 2 x 2 24-bit case.
  put32(b, 2, std::uint32_t(offset + pixel_bytes.size()));
  put32(b, 10, offset);
  put32(b, 14, header_size);
  put32(b, 18, std::uint32_t(w));
  // A negative height marks rows stored top row first; h = 2 is written as 0xfffffffe.
  put32(b, 22, std::uint32_t(top_down ? -h : h));
  put16(b, 26, 1);
  put16(b, 28, std::uint32_t(bits));
  put32(b, 30, compression);
  if (compression == 3) {
    // Offset 54 is right after a 40-byte header, where separate masks go, and is also where the
    // masks sit inside a 108- or 124-byte header. One write therefore serves all three.
    put32(b, 54, 0x00ff0000), put32(b, 58, 0x0000ff00), put32(b, 62, 0x000000ff);
  }
  b.insert(b.end(), pixel_bytes.begin(), pixel_bytes.end());
  return b;
}

// 2 x 2: red, blue / white, black (top row first); bottom-up storage.
Bytes pixels_24_bottom_up() {
  // Each 24-bit row is 2 x 3 = 6 bytes, padded to 8 (a multiple of 4). With a positive height the
  // bottom row comes first.
  return {0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0, 0,   // bottom row: white, black, padding
          0x10, 0x20, 0xe0, 0xe0, 0x20, 0x10, 0, 0};  // top row: red (B,G,R), blue
}

void expect_2x2(const BmpDecode& d) {
  ASSERT_TRUE(d.ok()) << d.error;
  ASSERT_EQ(d.image.width(), 2);
  ASSERT_EQ(d.image.height(), 2);
  EXPECT_EQ(d.image.at(0, 0), kRed);
  EXPECT_EQ(d.image.at(1, 0), kBlue);
  EXPECT_EQ(d.image.at(0, 1), kWhite);
  EXPECT_EQ(d.image.at(1, 1), kBlack);
}

TEST(Bmp, DecodesHandmadeLayouts) {
  const Bytes top_down_24 = {0x10, 0x20, 0xe0, 0xe0, 0x20, 0x10, 0, 0, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0, 0};
  // 32-bit rows need no padding. The red pixel's fourth byte is 0x7f, yet it must still compare
  // equal to kRed.
  const Bytes bottom_up_32 = {0xff, 0xff, 0xff, 0x00, 0, 0, 0, 0x00, 0x10, 0x20, 0xe0, 0x7f, 0xe0, 0x20, 0x10, 0x00};
  const Bytes top_down_32 = {0x10, 0x20, 0xe0, 0, 0xe0, 0x20, 0x10, 0, 0xff, 0xff, 0xff, 0, 0, 0, 0, 0};
  expect_2x2(decode_bmp(handmade(2, 2, 24, false, 0, pixels_24_bottom_up())));
  expect_2x2(decode_bmp(handmade(2, 2, 24, true, 0, top_down_24)));
  expect_2x2(decode_bmp(handmade(2, 2, 32, false, 0, bottom_up_32)));
  expect_2x2(decode_bmp(handmade(2, 2, 32, true, 0, top_down_32)));
  expect_2x2(decode_bmp(handmade(2, 2, 32, false, 3, bottom_up_32)));
  expect_2x2(decode_bmp(handmade(2, 2, 32, false, 3, bottom_up_32, 108)));  // V4 header, masks inside
  expect_2x2(decode_bmp(handmade(2, 2, 32, true, 0, top_down_32, 124)));   // V5 header
  // Writers often leave out the last row's padding.
  Bytes cut = handmade(2, 2, 24, false, 0, pixels_24_bottom_up());
  // Dropping 2 bytes removes the padding of the last stored row, which is the top row here.
  cut.resize(cut.size() - 2);
  expect_2x2(decode_bmp(cut));
}

TEST(Bmp, RefusesMalformedInputWithReason) {
  const Bytes good = handmade(2, 2, 24, false, 0, pixels_24_bottom_up());
  auto with = [&](auto change) {
    Bytes b = good;
    change(b);
    return b;
  };
  // The red and blue masks are swapped, and the reader must refuse this order rather than decode
  // it.
  Bytes odd_masks = handmade(2, 2, 32, false, 3, Bytes(16, 0));
  put32(odd_masks, 54, 0x000000ff), put32(odd_masks, 62, 0x00ff0000);
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"signature", with([](Bytes& b) { b[0] = 'P'; })},
      {"cut in the file header", Bytes(good.begin(), good.begin() + 10)},
      {"cut in the DIB header", Bytes(good.begin(), good.begin() + 30)},
      {"OS/2 header", with([](Bytes& b) { put32(b, 14, 12); })},
      {"unknown header size", with([](Bytes& b) { put32(b, 14, 41); })},
      {"8-bit", with([](Bytes& b) { put16(b, 28, 8); })},
      {"16-bit", with([](Bytes& b) { put16(b, 28, 16); })},
      {"two planes", with([](Bytes& b) { put16(b, 26, 2); })},
      {"RLE", with([](Bytes& b) { put32(b, 30, 1); })},
      {"bitfields on 24-bit", with([](Bytes& b) { put32(b, 30, 3); })},
      {"zero width", with([](Bytes& b) { put32(b, 18, 0); })},
      {"negative width", with([](Bytes& b) { put32(b, 18, 0xfffffffe); })},
      {"zero height", with([](Bytes& b) { put32(b, 22, 0); })},
      {"INT_MIN height", with([](Bytes& b) { put32(b, 22, 0x80000000u); })},
      {"100000 x 100000", with([](Bytes& b) { put32(b, 18, 100000), put32(b, 22, 100000); })},
      {"16384 x 16384 (too many pixels)", with([](Bytes& b) { put32(b, 18, 16384), put32(b, 22, 16384); })},
      {"more rows than data", with([](Bytes& b) { put32(b, 22, 3); })},
      {"wider than data", with([](Bytes& b) { put32(b, 18, 4); })},
      {"offset past the end", with([](Bytes& b) { put32(b, 10, 5000); })},
      {"offset inside the header", with([](Bytes& b) { put32(b, 10, 20); })},
      {"truncated pixels", Bytes(good.begin(), good.end() - 5)},
      {"bitfields with other masks", odd_masks},
  };
  // A refusal must give all three signs: not ok, a non-empty reason, and an empty image, so no
  // partial picture comes back.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const BmpDecode d = decode_bmp(c.bytes);
    EXPECT_FALSE(d.ok());
    EXPECT_FALSE(d.error.empty());
    EXPECT_TRUE(d.image.empty());
  }
}

TEST(Bmp, WriterRoundTripsThroughReader) {
  const Image f = from_art({"........", ".RRRRR..", ".R......", ".RRR....", ".R......", ".R..B..."});
  for (BmpBits bits : {BmpBits::k24, BmpBits::k32}) {
    for (int pad : {0, 3}) {
      // The read-back must equal f at pad 0 and pad 3, so the kGreen padding given to strided must
      // not reach the file.
      const StridedFrame sf = strided(f, pad, kGreen);
      const Bytes b = encode_bmp(sf.view, bits);
      const BmpDecode d = decode_bmp(b);
      ASSERT_TRUE(d.ok()) << d.error;
      EXPECT_EQ(d.image, f);
    }
  }
  // The writer's byte order is the format's: blue, green, red.
  const Bytes b = encode_bmp(from_art({"R"}).view(), BmpBits::k24);
  // One 24-bit pixel is 3 bytes padded to a 4-byte row, after 54 bytes of headers: 58 in all.
  ASSERT_EQ(b.size(), 54u + 4u);
  EXPECT_EQ(b[54], blue_of(kRed));
  EXPECT_EQ(b[56], red_of(kRed));
}

TEST(Bmp, FileHelpers) {
  const TempDir tmp;
  const auto& dir = tmp.path;
  const Image f = from_art({"RB.", "WKG"});
  // The writer returns an empty string on success and a message on failure, as the last line also
  // checks.
  EXPECT_EQ(write_bmp_file(dir / "f.bmp", f.view(), BmpBits::k32), "");
  const BmpDecode d = read_bmp_file(dir / "f.bmp");
  ASSERT_TRUE(d.ok()) << d.error;
  EXPECT_EQ(d.image, f);
  EXPECT_FALSE(read_bmp_file(dir / "missing.bmp").ok());
  EXPECT_NE(write_bmp_file(dir / "no" / "such" / "dir.bmp", f.view()), "");
}

}  // namespace
}  // namespace vxmr::scan
