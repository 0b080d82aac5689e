#include "app/run_log_file.h"

#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/details/file_helper.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>

#include "base/run_log.h"

namespace vxmr::app {
namespace {

// Lines waiting for the writer thread: a day's worth of a busy minute.
constexpr std::size_t kQueuedLines = 8192;

// What the writer thread writes to: the file, and the jobs handed to the
// log (run_log_job). A job travels through the writer's queue as a line of
// this text, so it runs in turn with the lines; the sink then takes the
// oldest job waiting and writes the line it returns in the marker's place.
// Should the queue drop a marker under a flood, its job runs at the next one.
constexpr std::string_view kJobMarker = "\x1bvxmr-job";

class FileWithJobs final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  explicit FileWithJobs(std::shared_ptr<spdlog::sinks::sink> file) : file_(std::move(file)) {}

  void queue(std::string role, RunLogJob job) {
    std::lock_guard lock(jobs_mu_);
    jobs_.emplace_back(std::move(role), std::move(job));
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    if (std::string_view(msg.payload.data(), msg.payload.size()) != kJobMarker) {
      file_->log(msg);
      return;
    }
    std::pair<std::string, RunLogJob> job;
    {
      std::lock_guard lock(jobs_mu_);
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    std::string line = job.second();
    if (line.empty()) return;
    if (!job.first.empty()) line = "[" + job.first + "] " + line;
    file_->log(spdlog::details::log_msg(msg.time, msg.source, msg.logger_name, msg.level, line));
  }
  void flush_() override { file_->flush(); }
  void set_pattern_(const std::string& pattern) override { file_->set_pattern(pattern); }
  void set_formatter_(std::unique_ptr<spdlog::formatter> formatter) override {
    file_->set_formatter(std::move(formatter));
  }

 private:
  std::shared_ptr<spdlog::sinks::sink> file_;
  std::mutex jobs_mu_;
  std::deque<std::pair<std::string, RunLogJob>> jobs_;
};

struct OpenLog {
  std::mutex mu;
  std::shared_ptr<spdlog::details::thread_pool> writer;
  std::shared_ptr<spdlog::logger> logger;
};
OpenLog& open_log() {
  static auto* log = new OpenLog;  // never destroyed: workers may log during exit
  return *log;
}

spdlog::filename_t file_name(const std::filesystem::path& file) {
#ifdef SPDLOG_WCHAR_FILENAMES
  return file.wstring();
#else
  return file.string();
#endif
}

namespace fs = std::filesystem;

// After a rotation that could neither rename nor copy, the next try comes
// once the file has grown by this much: not at every line.
constexpr std::size_t kRotationRetryBytes = 64 * 1024;

// "vxmr.log" -> "vxmr.1.log".
fs::path older_file(const fs::path& file) {
  fs::path older = file;
  older.replace_filename(file.stem().native() + fs::path(".1").native() + file.extension().native());
  return older;
}

// The log file, rotated at about max_bytes with one older file kept, without
// ever dropping a line (the library's own rotation empties the file when the
// rename fails, and sleeps on the writer thread each time). Called only on
// the writer thread, under the sink's lock.
class KeepingRotatingSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  KeepingRotatingSink(const fs::path& file, std::size_t max_bytes)
      : file_(file), older_(older_file(file)), max_bytes_(max_bytes) {
    helper_.open(file_name(file_), false);
    size_ = helper_.size();
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    spdlog::memory_buf_t formatted;
    formatter_->format(msg, formatted);
    if (size_ > 0 && size_ + formatted.size() > max_bytes_ && size_ >= next_try_) rotate();
    helper_.write(formatted);
    size_ += formatted.size();
  }
  void flush_() override { helper_.flush(); }

 private:
  void rotate() {
    helper_.close();
    std::error_code ec;
    fs::remove(older_, ec);
    fs::rename(file_, older_, ec);
    bool moved = !ec;
    if (!moved) {
      // Held open without delete sharing: the lines go to the older file by
      // copy, and the current file begins afresh if it can be emptied.
      ec.clear();
      moved = fs::copy_file(file_, older_, fs::copy_options::overwrite_existing, ec) && !ec;
    }
    if (moved) {
      try {
        helper_.open(file_name(file_), true);
        size_ = 0;
        next_try_ = 0;
        return;
      } catch (const spdlog::spdlog_ex&) {
        // Copied but not emptied: the lines stay in both, none is lost.
      }
    }
    helper_.open(file_name(file_), false);  // go on appending; try again later
    size_ = helper_.size();
    next_try_ = size_ + kRotationRetryBytes;
  }

  fs::path file_, older_;
  std::size_t max_bytes_;
  spdlog::details::file_helper helper_;
  std::size_t size_ = 0;
  std::size_t next_try_ = 0;  // no rotation before the file has this size
};

}  // namespace

bool open_run_log(const std::filesystem::path& file, std::size_t max_bytes) {
  close_run_log();
  std::shared_ptr<spdlog::logger> logger;
  std::shared_ptr<FileWithJobs> sink;
  auto writer = std::make_shared<spdlog::details::thread_pool>(kQueuedLines, 1);
  try {
    sink = std::make_shared<FileWithJobs>(std::make_shared<KeepingRotatingSink>(file, max_bytes));
    logger = std::make_shared<spdlog::async_logger>("run", sink, writer,
                                                    spdlog::async_overflow_policy::overrun_oldest);
  } catch (const spdlog::spdlog_ex&) {
    return false;
  }
  logger->set_pattern("%Y-%m-%d %H:%M:%S.%e %v");
  logger->flush_on(spdlog::level::trace);  // every line to the system at once
  {
    std::lock_guard lock(open_log().mu);
    open_log().writer = writer;
    open_log().logger = logger;
  }
  set_run_log_sink([logger](std::string_view role, std::string_view line) {
    if (role.empty()) {
      logger->info("{}", line);
    } else {
      logger->info("[{}] {}", role, line);
    }
  });
  set_run_log_job_sink([logger, sink](std::string_view role, RunLogJob job) {
    sink->queue(std::string(role), std::move(job));
    logger->info("{}", kJobMarker);
  });
  return true;
}

void close_run_log() {
  set_run_log_sink(nullptr);
  set_run_log_job_sink(nullptr);
  std::shared_ptr<spdlog::logger> logger;
  std::shared_ptr<spdlog::details::thread_pool> writer;
  {
    std::lock_guard lock(open_log().mu);
    logger = std::move(open_log().logger);
    writer = std::move(open_log().writer);
  }
  if (logger) logger->flush();
  // The pool's destructor lets its thread write what is queued, then joins it.
}

}  // namespace vxmr::app
