// A window handle as a plain integer, so that portable headers carry no
// Win32 types. 0 means no window.
#pragma once

#include <cstdint>

namespace vxmr {

using WindowHandle = std::uintptr_t;

}  // namespace vxmr
