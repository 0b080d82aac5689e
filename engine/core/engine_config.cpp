#include "engine/core/engine_config.h"

#include <mutex>

namespace vxmr::engine {
namespace {

struct Current {
  std::mutex mu;
  std::shared_ptr<const EngineConfig> config = std::make_shared<const EngineConfig>();
};

// Never destroyed: a worker left to end on its own may still ask while the
// process exits.
Current& current() {
  static Current* c = new Current;
  return *c;
}

}  // namespace

std::shared_ptr<const EngineConfig> current_config() {
  Current& c = current();
  std::lock_guard lock(c.mu);
  return c.config;
}

void set_current_config(EngineConfig config) {
  auto fresh = std::make_shared<const EngineConfig>(std::move(config));
  Current& c = current();
  std::lock_guard lock(c.mu);
  c.config = std::move(fresh);
}

bool task_ticked(std::string_view key) {
  const auto config = current_config();
  return config->ticked && config->ticked(key);
}

bool plain_image_set() { return current_config()->plain_image_set; }

}  // namespace vxmr::engine
