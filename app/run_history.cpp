#include "app/run_history.h"

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>
#include <vector>

#include "base/file_write.h"
#include "base/shared_read.h"

namespace vxmr::app {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSignature = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";
// The file read back before a row is written: far past what it may hold.
constexpr std::uintmax_t kReadLimit = std::uintmax_t(16) << 20;

// The outcome columns, in the order of engine::Outcome.
constexpr std::array<std::string_view, engine::kOutcomeKinds> kOutcomeHeadings = {
    "任务步骤", "完成任务", "进入寻宝", "采矿", "寻宝完成", "寻宝提前离开", "购买药品", "复活", "升级技能", "关闭技能面板",
    "恢复：重新连接", "恢复：重新进入", "恢复：重新加载", "恢复：重开浏览器"};
static_assert(int(engine::Outcome::kOreGathered) == 3 && int(engine::Outcome::kHuntCompleted) == 4 &&
                  int(engine::Outcome::kReconnected) == 10 && int(engine::Outcome::kBrowserReopened) == 13,
              "the headings follow the outcomes' order");

struct Row {
  std::string_view line;  // without its line end
  std::optional<LocalSeconds> start;
};

std::string_view first_field(std::string_view line) { return line.substr(0, line.find(',')); }

std::optional<LocalSeconds> start_of(std::string_view line) {
  LocalSeconds t = 0;
  if (!parse_date_time(first_field(line), t)) return std::nullopt;
  return t;
}

// The rows of a file (its header, or a line that is no row, left out).
std::vector<Row> rows_of(std::string_view file) {
  if (file.substr(0, kSignature.size()) == kSignature) file.remove_prefix(kSignature.size());
  std::vector<Row> rows;
  bool first = true;
  while (!file.empty()) {
    const size_t nl = file.find('\n');
    std::string_view line = file.substr(0, nl);
    file.remove_prefix(nl == std::string_view::npos ? file.size() : nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto start = start_of(line);
    // The first line is the header unless it is a row itself; blank lines
    // are no rows.
    if ((first && !start) || line.empty()) {
      first = false;
      continue;
    }
    first = false;
    rows.push_back({line, start});
  }
  return rows;
}

std::string file_of(const std::vector<std::string>& rows) {
  std::string out(kSignature);
  out += history_header();
  for (const std::string& row : rows) out.append(row).append(kLineEnd);
  return out;
}

// The rows left out to fit max_bytes: the oldest start first (a line that is
// no row first of all), whatever their order in the file (a spreadsheet may
// have sorted it newest first); never the run's own row.
std::vector<bool> past_the_bound(const std::vector<Row>& rows, size_t own, size_t max_bytes) {
  std::vector<size_t> oldest_first(rows.size());
  std::iota(oldest_first.begin(), oldest_first.end(), size_t(0));
  std::stable_sort(oldest_first.begin(), oldest_first.end(), [&](size_t a, size_t b) {
    return rows[a].start.value_or(std::numeric_limits<LocalSeconds>::min()) <
           rows[b].start.value_or(std::numeric_limits<LocalSeconds>::min());
  });
  size_t bytes = kSignature.size() + history_header().size();
  for (const Row& r : rows) bytes += r.line.size() + kLineEnd.size();
  std::vector<bool> out(rows.size(), false);
  for (size_t i : oldest_first) {
    if (bytes <= max_bytes) break;
    if (i == own) continue;
    out[i] = true;
    bytes -= rows[i].line.size() + kLineEnd.size();
  }
  return out;
}

}  // namespace

std::string_view run_end_text(RunEnd how) {
  switch (how) {
    case RunEnd::kRunning: return "运行中";
    case RunEnd::kPlayer: return "玩家停止";
    case RunEnd::kSchedule: return "定时停止";
    case RunEnd::kStopKey: return "停止热键";
    case RunEnd::kGaveUp: return "放弃";
    case RunEnd::kClosed: return "程序关闭";
    case RunEnd::kKilled: return "程序被终止";
  }
  return "";
}

std::string history_header() {
  std::string out = "开始,结束,结束方式";
  for (std::string_view h : kOutcomeHeadings) out.append(",").append(h);
  out.append(",放弃").append(kLineEnd);
  return out;
}

std::string history_row(const RunRecord& run) {
  std::string out = date_time_text(run.start);
  out.append(",").append(date_time_text(run.end)).append(",").append(run_end_text(run.how));
  for (std::uint64_t n : run.counts.outcomes) out.append(",").append(std::to_string(n));
  out.append(",").append(std::to_string(run.counts.give_ups)).append(kLineEnd);
  return out;
}

std::string history_with(std::string_view file, const RunRecord& run, LocalSeconds now, std::size_t max_bytes) {
  const std::string start = date_time_text(run.start);
  std::string row = history_row(run);
  row.resize(row.size() - kLineEnd.size());
  std::vector<Row> rows;
  std::optional<size_t> own;
  for (const Row& r : rows_of(file)) {
    if (first_field(r.line) == start) {
      // The run's row in its place; a second row of the same run (a copy
      // pasted in) would count it twice.
      if (!own) own = rows.size();
    } else if (!r.start || *r.start >= now - kHistoryKeeps) {
      rows.push_back(r);
    }
  }
  if (!own) own = rows.size();
  rows.insert(rows.begin() + std::ptrdiff_t(*own), Row{row, run.start});
  const std::vector<bool> out = past_the_bound(rows, *own, max_bytes);
  std::vector<std::string> kept;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!out[i]) kept.emplace_back(rows[i].line);
  }
  return file_of(kept);
}

std::optional<std::string> history_with_killed_runs(std::string_view file) {
  auto field = [](RunEnd how) { return std::string(",").append(run_end_text(how)).append(","); };
  const std::string running = field(RunEnd::kRunning);
  const std::string killed = field(RunEnd::kKilled);
  std::vector<std::string> rows;
  bool changed = false;
  for (const Row& r : rows_of(file)) {
    std::string line(r.line);
    // The third field: after the start's and the end's fixed widths.
    const size_t at = line.find(running);
    if (at != std::string::npos && at == line.find(',', line.find(',') + 1)) {
      line.replace(at, running.size(), killed);
      changed = true;
    }
    rows.push_back(std::move(line));
  }
  if (!changed) return std::nullopt;
  return file_of(rows);
}

RunHistory::RunHistory(fs::path path, std::size_t max_bytes, FileReplacer replace)
    : path_(std::move(path)), max_bytes_(max_bytes), replace_(std::move(replace)) {
  if (!replace_) replace_ = [](const fs::path& file, std::string_view bytes) { return replace_file_whole(file, bytes); };
}

std::string RunHistory::write(const std::function<std::optional<std::string>(std::string_view)>& change) {
  std::error_code ec;
  const bool exists = fs::exists(path_, ec);
  std::optional<std::string> file = exists ? read_file_sharing(path_, kReadLimit) : std::string();
  // A file that is there but cannot be read is never written over: its rows
  // would be lost.
  if (!file) return "vxmr-history.csv cannot be read";
  const auto bytes = change(*file);
  if (!bytes) return {};
  if (!replace_(path_, *bytes)) return "vxmr-history.csv cannot be written (held by another program or read-only)";
  return {};
}

std::string RunHistory::record(const RunRecord& run, LocalSeconds now) {
  std::erase_if(waiting_, [&](const RunRecord& w) { return w.start == run.start; });
  waiting_.push_back(run);
  return retry(now);
}

std::string RunHistory::retry(LocalSeconds now) {
  if (waiting_.empty()) return {};
  const std::string error = write([&](std::string_view file) {
    std::string bytes(file);
    for (const RunRecord& run : waiting_) bytes = history_with(bytes, run, now, max_bytes_);
    return std::optional(std::move(bytes));
  });
  if (error.empty()) waiting_.clear();
  return error;
}

std::string RunHistory::mark_killed_runs() { return write(history_with_killed_runs); }

}  // namespace vxmr::app
