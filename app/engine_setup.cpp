#include "app/engine_setup.h"

#include "app/startup_logic.h"

namespace vxmr::app {

engine::Placement browser_place(const ScreenMetrics& m) {
  const LayoutRect r = browser_dock_rect(m);
  return {r.left, r.top, r.width, r.height};
}

engine::EngineConfig engine_config() {
  const ScreenMetrics m = screen_metrics();
  engine::EngineConfig config;
  config.resource_dir = program_dir() / "source";
  config.plain_image_set = engine::uses_plain_set(os_version_code);
  config.screen_width = m.screen_width;
  config.screen_height = m.screen_height;
  config.browser_place = browser_place(m);
  // The file named now: a worker still ending after the next start keeps
  // reading the file of the start it began with.
  config.ticked = [settings = program_settings()](std::string_view key) { return setting_is_on(settings.read(key)); };
  return config;
}

}  // namespace vxmr::app
