/*
 * Writes bytes to a file, either in place or by replacing it through a sibling. replace_file_whole
 * writes "<name>.new" with write_sibling, then calls rename_over every 20 ms until it succeeds or
 * a second has passed, and removes the sibling if it gives up. write_file_bytes truncates the file
 * in place with no retry.
 */
#include "base/file_write.h"

#include <chrono>
#include <fstream>
#include <mutex>
#include <system_error>
#include <thread>

namespace vxmr {
namespace {

namespace fs = std::filesystem;

// How long another program may hold the file before the write is given up,
// and how often the rename is tried meanwhile.
constexpr auto kReplaceBound = std::chrono::milliseconds(1000);
constexpr auto kReplaceRetry = std::chrono::milliseconds(20);

bool write_sibling(const fs::path& temp, std::string_view bytes) {
  std::ofstream out(temp, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), std::streamsize(bytes.size()));
  out.flush();
  // A failed write leaves a partial sibling, which is removed so no stale .new file stays beside
  // the target.
  if (out) return true;
  out.close();
  std::error_code ignored;
  fs::remove(temp, ignored);
  return false;
}

bool rename_over(const fs::path& temp, const fs::path& path, std::shared_mutex* rename_lock) {
  std::error_code ec;
  if (rename_lock) {
    // Exclusive hold of the lock the caller's readers share: the rename waits until none of them
    // has the file open.
    std::unique_lock alone(*rename_lock);
    fs::rename(temp, path, ec);
  } else {
    fs::rename(temp, path, ec);
  }
  return !ec;
}

}  // namespace

std::string write_file_bytes(const fs::path& path, std::span<const std::uint8_t> bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return "cannot create file";
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!f) return "cannot write file";
  return {};
}

bool replace_file_whole(const fs::path& path, std::string_view bytes, std::shared_mutex* rename_lock) {
  fs::path temp = path;
  temp += ".new";
  if (!write_sibling(temp, bytes)) return false;
  // The deadline is on the steady clock, so a change of wall time cannot lengthen or cut the wait.
  const auto deadline = std::chrono::steady_clock::now() + kReplaceBound;
  for (;;) {
    if (rename_over(temp, path, rename_lock)) return true;
    // With a 20 ms retry this makes about fifty attempts before giving up.
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(kReplaceRetry);
  }
  std::error_code ignored;
  fs::remove(temp, ignored);
  return false;
}

}  // namespace vxmr
