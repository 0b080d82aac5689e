// Reference images, loaded once and reused by every search and thread.
//
// Keyed by folder and file name. A cached image is used as is for
// `recheck_interval` after it was last checked (no disk access at all); after
// that the next use looks at the file's size and modification time (one
// stat) and reloads it only if either changed. A missing or unreadable file is
// remembered the same way, so a routine that keeps looking for a file that is
// not there does not hit the disk on every search either.
//
// Threads: the lock guards only the table (a lookup, a pointer copy, an
// insert); loading, decoding and every search happen outside it, on an
// immutable shared image, so no thread waits long for another.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <set>
#include <unordered_map>
#include <vector>

#include "scan/image_search.h"

namespace vxmr::scan {

class TemplateCache {
 public:
  // Routines run a few searches a second; a replaced reference file is
  // noticed within a second, and a stat per file per second costs nothing.
  static constexpr std::chrono::milliseconds kDefaultRecheck{1000};

  explicit TemplateCache(std::chrono::milliseconds recheck_interval = kDefaultRecheck)
      : recheck_(recheck_interval) {}

  // The prepared image of folder/file_name, or null when the file is missing,
  // is not a readable BMP, or the name leads out of the folder (absolute,
  // with a drive, or through ".."). file_name is UTF-8.
  std::shared_ptr<const PreparedImage> get(const std::filesystem::path& folder, std::string_view file_name);

  void clear();

  // The files a search asked for that exist but were refused, each as
  // "path: reason" (not a BMP, a broken one, one larger than any frame).
  std::vector<std::string> refused();

  // Decodes from disk so far (for tests and the tool's timing report).
  std::uint64_t loads() const { return loads_.load(std::memory_order_relaxed); }

  // Changes whenever what get() answers for some file may have changed (a
  // file loaded, reloaded, found missing or gone; the cache cleared): an
  // answer worked out from the images is good only with the same generation.
  std::uint64_t generation() const { return generation_.load(std::memory_order_acquire); }

 private:
  using Clock = std::chrono::steady_clock;
  struct Entry {
    std::shared_ptr<const PreparedImage> image;  // null: missing or refused
    std::string refusal;                          // why an existing file was refused
    std::uintmax_t size = 0;
    std::filesystem::file_time_type mtime{};
    bool exists = false;
    Clock::time_point checked{};
  };
  struct PathHash {
    std::size_t operator()(const std::filesystem::path& p) const { return std::filesystem::hash_value(p); }
  };

  Entry load(const std::filesystem::path& file);

  std::chrono::milliseconds recheck_;
  std::mutex mu_;
  std::unordered_map<std::filesystem::path, Entry, PathHash> table_;
  std::set<std::string> outside_;  // names refused for leading out of the folder
  std::atomic<std::uint64_t> loads_{0};
  std::atomic<std::uint64_t> generation_{0};
};

}  // namespace vxmr::scan
