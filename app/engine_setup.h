// The engine's configuration for this program: its folder's reference data,
// the image set of this Windows, the screen it docked to, and the task boxes'
// keys in the settings file, read afresh at every question.
#pragma once

#include "app/globals.h"
#include "app/settings.h"
#include "engine/engine_config.h"

namespace vxmr::app {

// The settings key that holds a task's tick.
std::string_view setting_key_of(engine::TaskChoice choice);

engine::Placement browser_place(const ScreenMetrics& m);

// From program_dir(), os_version_code, screen_metrics() and the settings
// file program_settings().
engine::EngineConfig engine_config();

}  // namespace vxmr::app
