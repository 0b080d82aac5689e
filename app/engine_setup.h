// The engine's configuration for this program: its folder's reference data,
// the image set of this Windows, the screen it docked to, and the ticks of
// the task boxes, read from the settings file afresh at every question.
#pragma once

#include "app/globals.h"
#include "app/settings.h"
#include "engine/core/engine_config.h"

namespace vxmr::app {

engine::Placement browser_place(const ScreenMetrics& m);

// From program_dir(), os_version_code, screen_metrics() and the settings
// file program_settings().
engine::EngineConfig engine_config();

}  // namespace vxmr::app
