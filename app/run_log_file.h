// The run log beside the program, vxmr.log: UTF-8 lines, each with the time
// and the role of the thread that wrote it. It is rotated at about 1 MiB,
// keeping one older file (vxmr.1.log), so a day of lines never fills a disk.
// A rotation never drops lines: where another program holds vxmr.log open so
// that it cannot be renamed (a log viewer, a virus scanner), its lines are
// copied to vxmr.1.log instead; where that fails too, the lines go on being
// appended and the rotation is tried again later.
// A thread of its own writes the file, so a slow disk never holds up a
// routine (under a flood the oldest queued lines give way, never the
// caller), and every line is handed to the system as soon as the writer
// thread writes it: a process that is killed loses only the lines still
// queued for that thread (at most a few thousand, usually none).
#pragma once

#include <cstddef>
#include <filesystem>

namespace vxmr::app {

inline constexpr std::size_t kRunLogBytes = std::size_t(1) << 20;

// Opens the log (appending) and makes it where run_log() lines go; false
// when the file cannot be opened, and lines go nowhere.
bool open_run_log(const std::filesystem::path& file, std::size_t max_bytes = kRunLogBytes);
// Writes out what is queued and closes the file; lines after it go nowhere.
void close_run_log();

}  // namespace vxmr::app
