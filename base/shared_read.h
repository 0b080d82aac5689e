// Reading a small file whole without standing in the way of its writer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace vxmr {

// The file's bytes, read while others may rename a new file over it: on
// Windows the file is opened with every share mode, delete included, so a
// settings write (which renames its new file over the old one) never has to
// wait for a read, and the read gets the old file whole. Nothing when the
// file cannot be opened or read, or is larger than max_bytes.
std::optional<std::string> read_file_sharing(const std::filesystem::path& path, std::uintmax_t max_bytes);

}  // namespace vxmr
