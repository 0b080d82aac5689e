// Writing a file whole from bytes in memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>

namespace vxmr {

// Creates or truncates the file and writes the bytes; what went wrong ("cannot
// create file", "cannot write file"), or nothing when it was written.
std::string write_file_bytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Replaces the file whole with bytes: writes a sibling "<name>.new" and renames
// it over the file, so a reader sees the old file or the new one, never half,
// and a failed write never empties it. Another program that holds the file (a
// spreadsheet, an editor, a virus scanner) is waited for up to a second. False
// when the sibling could not be written or the rename was still refused; the
// sibling is then removed and the file keeps its old bytes.
//
// Windows refuses to rename over a file that is open, even where the opener
// allows deleting it. A caller whose own threads read the file passes the lock
// its readers share: each rename takes it alone.
bool replace_file_whole(const std::filesystem::path& path, std::string_view bytes,
                        std::shared_mutex* rename_lock = nullptr);

}  // namespace vxmr
