#include "engine/screen/platform.h"

namespace vxmr::engine {

// Natively there is no system platform: tests install their own.
Platform* default_platform() { return nullptr; }

}  // namespace vxmr::engine
