#include "app/engine_setup.h"

#include "app/startup_logic.h"
#include "engine/screen/binding.h"

namespace vxmr::app {

std::string_view setting_key_of(engine::TaskChoice choice) {
  switch (choice) {
    case engine::TaskChoice::kMainQuest: return setting_key::kOneKeyLevel;
    case engine::TaskChoice::kDailyQuest: return setting_key::kDailyQuest;
    case engine::TaskChoice::kTreasureHunt: return setting_key::kTreasureHunt;
    case engine::TaskChoice::kUpgradeSkills: return setting_key::kUpgradeSkills;
  }
  return {};
}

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
  config.choices = [settings = program_settings()](engine::TaskChoice choice) {
    return setting_is_on(settings.read(setting_key_of(choice)));
  };
  return config;
}

}  // namespace vxmr::app
