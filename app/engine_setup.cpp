#include "app/engine_setup.h"

#include <string>

#include "app/startup_logic.h"
#include "app/status_glance.h"
#include "base/run_log.h"
#include "engine/screen/player_watch.h"

namespace vxmr::app {

engine::Placement browser_place(const ScreenMetrics& m) {
  const LayoutRect r = browser_dock_rect(m);
  return {r.left, r.top, r.width, r.height};
}

std::chrono::seconds player_idle() {
  const std::string text = program_settings().read(kPlayerIdleSetting, "");
  if (text.empty()) return engine::kDefaultPlayerIdle;
  if (const auto seconds = parse_player_idle_seconds(text)) return std::chrono::seconds(*seconds);
  run_log("player: \"" + text + "\" in vxmr.ini is no whole number of seconds from 0 to " +
          std::to_string(kMostPlayerIdleSeconds) + "; " + std::to_string(engine::kDefaultPlayerIdle.count()) +
          " s instead");
  return engine::kDefaultPlayerIdle;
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
  // Read at every start, as the stop key is: an edit counts from the next.
  config.player_idle = player_idle();
  config.ticked = [settings = program_settings()](std::string_view key) { return setting_is_on(settings.read(key)); };
  return config;
}

}  // namespace vxmr::app
