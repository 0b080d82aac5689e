#include "app/globals.h"

#include <mutex>

namespace vxmr::app {
namespace {

std::filesystem::path g_program_dir;
std::mutex g_metrics_lock;  // metrics are read from worker threads (docking on stop)
ScreenMetrics g_metrics;

}  // namespace

const std::filesystem::path& program_dir() { return g_program_dir; }
void set_program_dir(std::filesystem::path dir) { g_program_dir = std::move(dir); }

ScreenMetrics screen_metrics() {
  std::lock_guard lock(g_metrics_lock);
  return g_metrics;
}

void set_screen_metrics(const ScreenMetrics& m) {
  std::lock_guard lock(g_metrics_lock);
  g_metrics = m;
}

}  // namespace vxmr::app
