#include "scan/png_file.h"

#include "base/file_write.h"

// The encoder is the header-only stb_image_write (Debian's libstb-dev), its
// implementation compiled here and nowhere else. Only its in-memory writer
// is used: the file is opened by our own code, so that a UTF-8 name reaches
// Windows intact (the library's own fopen would read it in the ANSI code
// page).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace vxmr::scan {
namespace {

void append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<std::uint8_t> encode_png(const ImageView& image) {
  if (image.empty()) return {};
  std::vector<std::uint8_t> rgb;
  rgb.reserve(std::size_t(image.width) * std::size_t(image.height) * 3);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const Argb p = image.at(x, y);
      rgb.insert(rgb.end(), {red_of(p), green_of(p), blue_of(p)});
    }
  std::vector<std::uint8_t> png;
  if (!stbi_write_png_to_func(append, &png, image.width, image.height, 3, rgb.data(), image.width * 3)) return {};
  return png;
}

std::string write_png_file(const std::filesystem::path& path, const ImageView& image) {
  if (image.empty()) return "empty image";
  const std::vector<std::uint8_t> png = encode_png(image);
  if (png.empty()) return "cannot encode the picture as PNG";
  return write_file_bytes(path, png);
}

}  // namespace vxmr::scan
