// The record of runs, vxmr-history.csv beside the program: one row per run
// of the tasks, with its start, its end, how it ended and what it did (each
// outcome count and the give-ups). UTF-8 with a signature, so a spreadsheet
// opens the Chinese headings; the first row names the columns.
//
// A run's row is written when it starts and brought up to date every hour
// and when it ends, so a run whose process was killed still leaves its row
// (its end is its last update; the next start of the program says it was
// cut short). The file keeps a year of rows and at most 1 MiB: the oldest
// rows go first. It is replaced whole (a new file renamed over the old), so
// a reader never sees half of it and a failed write never empties it; a file
// another program holds is tried again for a while and, failing that, at the
// next update, with what the run has done by then: nothing is lost.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/wall_clock.h"
#include "engine/core/outcomes.h"

namespace vxmr::app {

inline constexpr std::string_view kHistoryFileName = "vxmr-history.csv";
inline constexpr std::size_t kHistoryBytes = std::size_t(1) << 20;
inline constexpr LocalSeconds kHistoryKeeps = 365 * kSecondsPerDay;

// How a run ended; kRunning while it goes on (the row of a killed process
// keeps it until the next start of the program marks it kKilled).
enum class RunEnd { kRunning, kPlayer, kSchedule, kStopKey, kGaveUp, kClosed, kKilled };
std::string_view run_end_text(RunEnd how);

struct RunRecord {
  LocalSeconds start = 0;
  LocalSeconds end = 0;  // the last update while it runs
  RunEnd how = RunEnd::kRunning;
  engine::DayCounts counts;
};

// The first row, and a run's row (CR LF ended).
std::string history_header();
std::string history_row(const RunRecord& run);

// The file's new bytes with the run's row added or brought up to date (the
// row with the same start), the header made ours, and rows started before
// now minus a year, then the oldest, left out until it fits max_bytes.
std::string history_with(std::string_view file, const RunRecord& run, LocalSeconds now, std::size_t max_bytes);
// The file's new bytes with every row still "running" marked as killed;
// nothing when there is none.
std::optional<std::string> history_with_killed_runs(std::string_view file);

// Replaces the file whole with bytes; false when it could not (held by
// another program past the bound, read-only folder). Nothing stands for
// replace_file_whole (base/file_write.h); tests pass one that refuses.
using FileReplacer = std::function<bool(const std::filesystem::path& path, std::string_view bytes)>;

class RunHistory {
 public:
  explicit RunHistory(std::filesystem::path path, std::size_t max_bytes = kHistoryBytes,
                      FileReplacer replace = nullptr);

  // Writes the run's row, with any row still waiting. "" when written;
  // otherwise what went wrong, and the rows wait for the next record() or
  // retry() (a run's newer row in place of its older).
  std::string record(const RunRecord& run, LocalSeconds now);
  // Writes a row still waiting; "" when none waits or it was written.
  std::string retry(LocalSeconds now);
  bool waiting() const { return !waiting_.empty(); }
  // Marks the rows a killed process left "running" (at the program's start).
  std::string mark_killed_runs();

  const std::filesystem::path& path() const { return path_; }

 private:
  std::string write(const std::function<std::optional<std::string>(std::string_view)>& change);

  std::filesystem::path path_;
  std::size_t max_bytes_;
  FileReplacer replace_;
  std::vector<RunRecord> waiting_;
};

}  // namespace vxmr::app
