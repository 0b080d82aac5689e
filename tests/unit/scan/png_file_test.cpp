// PNG pictures: the pixels come back as they went in (channel order, strided
// views, alpha dropped), and a file is written whole or not at all.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "scan/png_file.h"
#include "scan_test_util.h"

// Read back with the decoder of the same header-only library that writes them.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace vxmr::scan {
namespace {

using namespace test;

// The PNG's pixels, opaque, or an empty image when it does not decode.
Image decode(const std::vector<std::uint8_t>& png) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* px = stbi_load_from_memory(png.data(), int(png.size()), &w, &h, &channels, 3);
  if (!px) return {};
  Image out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const stbi_uc* p = px + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3;
      out.set(x, y, argb(p[0], p[1], p[2]));
    }
  stbi_image_free(px);
  return out;
}

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& file) {
  std::ifstream f(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

TEST(PngFile, PixelsComeBackFromAStridedViewWithAlphaDropped) {
  Image art = from_art({"RRB.", "RB.W", "B.WK"});
  art.set(3, 0, rgb_of(kGreen));  // alpha 0: the colour still counts
  const StridedFrame f = strided(art, 3, kYellow);
  const Image back = decode(encode_png(f.view));
  ASSERT_EQ(back.width(), 4);
  ASSERT_EQ(back.height(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(back.at(x, y), art.at(x, y) | 0xff000000u) << x << "," << y;
  EXPECT_TRUE(encode_png(ImageView{}).empty());
}

TEST(PngFile, WritesAWholeFileOrSaysWhy) {
  const TempDir tmp;
  const Image art = from_art({"RB", "GY"});
  const std::filesystem::path named = tmp.path / std::filesystem::path(u8"一天.png");
  ASSERT_EQ(write_png_file(named, art.view()), "");
  EXPECT_EQ(decode(read_bytes(named)), art);

  struct Case {
    const char* label;
    std::filesystem::path path;
    ImageView image;
    const char* why;
  } cases[] = {
      {"empty image", tmp.path / "empty.png", ImageView{}, "empty image"},
      {"no such folder", tmp.path / "missing" / "a.png", art.view(), "cannot create file"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(write_png_file(c.path, c.image), c.why) << c.label;
    EXPECT_FALSE(std::filesystem::exists(c.path)) << c.label;
  }
}

}  // namespace
}  // namespace vxmr::scan
