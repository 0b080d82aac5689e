// Writing a file whole from bytes in memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace vxmr {

// Creates or truncates the file and writes the bytes; what went wrong ("cannot
// create file", "cannot write file"), or nothing when it was written.
std::string write_file_bytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace vxmr
