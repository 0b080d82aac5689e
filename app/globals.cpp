#include "app/globals.h"

#include <mutex>

namespace vxmr::app {
namespace {

// Read from worker threads (settings, docking on stop), also by a worker
// still ending while the process exits: never destroyed.
struct Shared {
  std::mutex lock;
  std::filesystem::path program_dir;
  ScreenMetrics metrics;
};
Shared& shared() {
  static Shared* s = new Shared;
  return *s;
}

}  // namespace

std::filesystem::path program_dir() {
  std::lock_guard lock(shared().lock);
  return shared().program_dir;
}

void set_program_dir(std::filesystem::path dir) {
  std::lock_guard lock(shared().lock);
  shared().program_dir = std::move(dir);
}

ScreenMetrics screen_metrics() {
  std::lock_guard lock(shared().lock);
  return shared().metrics;
}

void set_screen_metrics(const ScreenMetrics& m) {
  std::lock_guard lock(shared().lock);
  shared().metrics = m;
}

}  // namespace vxmr::app
