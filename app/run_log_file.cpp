#include "app/run_log_file.h"

#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/details/file_helper.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <charconv>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <limits>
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
// log (run_log_job). Every message through the writer's queue begins with its
// number and kNumberEnd; a job travels as a message of its own number and
// kJobMarker, so it runs in turn with the lines, and the sink writes the line
// it returns in the marker's place. Under a flood the queue drops its oldest
// messages, markers too: a job whose number is below the message the writer
// takes now has lost its marker (the queue keeps their order), and runs
// before that message. Jobs still waiting when the writer has ended (their
// markers never reached it) run when the log closes.
constexpr char kNumberEnd = '\x1f';
constexpr std::string_view kJobMarker = "\x1bvxmr-job";

class FileWithJobs final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  explicit FileWithJobs(std::shared_ptr<spdlog::sinks::sink> file) : file_(std::move(file)) {}

  // The number the next line goes with.
  std::uint64_t number() { return next_.fetch_add(1, std::memory_order_relaxed); }
  // Keeps the job; the number its marker goes with. Numbered under the
  // jobs' lock, so that they wait in the order of their numbers.
  std::uint64_t queue(std::string role, RunLogJob job) {
    std::lock_guard lock(jobs_mu_);
    const std::uint64_t n = number();
    jobs_.push_back({n, std::move(role), std::move(job)});
    return n;
  }
  // Once the writer has ended: the jobs whose markers were dropped, run and
  // written on the calling thread.
  void run_left() {
    std::lock_guard lock(mutex_);
    const spdlog::details::log_msg now("run", spdlog::level::info, "");
    run_jobs_before(std::numeric_limits<std::uint64_t>::max(), now);
    file_->flush();
  }

 protected:
  void sink_it_(const spdlog::details::log_msg& msg) override {
    std::string_view payload(msg.payload.data(), msg.payload.size());
    const std::size_t end = payload.find(kNumberEnd);
    std::uint64_t number = 0;  // none: no job is known to have lost its marker
    if (end != std::string_view::npos) {
      std::from_chars(payload.data(), payload.data() + end, number, 16);
      payload.remove_prefix(end + 1);
    }
    run_jobs_before(number, msg);
    if (payload == kJobMarker) {
      run_jobs_before(number + 1, msg);  // this marker's own
      return;
    }
    spdlog::details::log_msg line = msg;
    line.payload = spdlog::string_view_t(payload.data(), payload.size());
    file_->log(line);
  }
  void flush_() override { file_->flush(); }
  void set_pattern_(const std::string& pattern) override { file_->set_pattern(pattern); }
  void set_formatter_(std::unique_ptr<spdlog::formatter> formatter) override {
    file_->set_formatter(std::move(formatter));
  }

 private:
  struct Job {
    std::uint64_t number;
    std::string role;
    RunLogJob run;
  };
  // Runs, in order, every job numbered below `number`, each line written as
  // of `at` (its time and level).
  void run_jobs_before(std::uint64_t number, const spdlog::details::log_msg& at) {
    for (;;) {
      Job job;
      {
        std::lock_guard lock(jobs_mu_);
        if (jobs_.empty() || jobs_.front().number >= number) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      std::string line = job.run();
      if (line.empty()) continue;
      if (!job.role.empty()) line = "[" + job.role + "] " + line;
      file_->log(spdlog::details::log_msg(at.time, at.source, at.logger_name, at.level, line));
    }
  }

  std::shared_ptr<spdlog::sinks::sink> file_;
  std::atomic<std::uint64_t> next_{0};
  std::mutex jobs_mu_;
  std::deque<Job> jobs_;  // in the order of their numbers
};

struct OpenLog {
  std::mutex mu;
  std::shared_ptr<spdlog::details::thread_pool> writer;
  std::shared_ptr<spdlog::logger> logger;
  std::shared_ptr<FileWithJobs> sink;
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
    open_log().sink = sink;
  }
  set_run_log_sink([logger, sink](std::string_view role, std::string_view line) {
    if (role.empty()) {
      logger->info("{:x}{}{}", sink->number(), kNumberEnd, line);
    } else {
      logger->info("{:x}{}[{}] {}", sink->number(), kNumberEnd, role, line);
    }
  });
  set_run_log_job_sink([logger, sink](std::string_view role, RunLogJob job) {
    const std::uint64_t number = sink->queue(std::string(role), std::move(job));
    logger->info("{:x}{}{}", number, kNumberEnd, kJobMarker);
  });
  return true;
}

void close_run_log() {
  set_run_log_sink(nullptr);
  set_run_log_job_sink(nullptr);
  std::shared_ptr<spdlog::logger> logger;
  std::shared_ptr<spdlog::details::thread_pool> writer;
  std::shared_ptr<FileWithJobs> sink;
  {
    std::lock_guard lock(open_log().mu);
    logger = std::move(open_log().logger);
    writer = std::move(open_log().writer);
    sink = std::move(open_log().sink);
  }
  if (logger) logger->flush();
  // The pool's destructor lets its thread write what is queued, then joins
  // it; the jobs whose markers the queue dropped at the end run after it.
  writer.reset();
  if (sink) sink->run_left();
}

}  // namespace vxmr::app
