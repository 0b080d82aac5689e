// PNG files of 24-bit colour, for pictures the tool writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "scan/image.h"

namespace vxmr::tool {

// The image as a PNG (alpha dropped); empty when it cannot be encoded.
std::vector<std::uint8_t> encode_png(const scan::ImageView& image);

// Writes the image as a PNG file; "" or the reason it could not.
std::string write_png_file(const std::filesystem::path& path, const scan::ImageView& image);

}  // namespace vxmr::tool
