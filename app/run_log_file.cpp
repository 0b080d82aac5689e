#include "app/run_log_file.h"

#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <mutex>
#include <string>

#include "base/run_log.h"

namespace vxmr::app {
namespace {

// Lines waiting for the writer thread: a day's worth of a busy minute.
constexpr std::size_t kQueuedLines = 8192;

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

}  // namespace

bool open_run_log(const std::filesystem::path& file, std::size_t max_bytes) {
  close_run_log();
  std::shared_ptr<spdlog::logger> logger;
  auto writer = std::make_shared<spdlog::details::thread_pool>(kQueuedLines, 1);
  try {
    auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(file_name(file), max_bytes, 1);
    logger = std::make_shared<spdlog::async_logger>("run", std::move(sink), writer,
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
  return true;
}

void close_run_log() {
  set_run_log_sink(nullptr);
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
