// PNG files of 24-bit colour, for pictures written for people to look at
// (vxmr-tool's search pictures, the practice game's strip of the day).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "scan/image.h"

namespace vxmr::scan {

// The image as a PNG (alpha dropped); empty when it cannot be encoded.
std::vector<std::uint8_t> encode_png(const ImageView& image);

// Writes the image as a PNG file; "" or the reason it could not.
std::string write_png_file(const std::filesystem::path& path, const ImageView& image);

}  // namespace vxmr::scan
