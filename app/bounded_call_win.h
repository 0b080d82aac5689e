// Calls into another program's window that Windows makes synchronous (a
// style change sends the window messages and waits for its thread) would
// hold the caller for as long as that program hangs. These run such a call
// on a thread of its own and wait for it only so long.
#pragma once

#include <chrono>
#include <functional>

namespace vxmr::app {

// How long the user-interface thread waits on the browser's window: long
// enough for any program that answers, short enough that a click on the
// assistant never seems to do nothing.
inline constexpr std::chrono::milliseconds kBrowserCallBound{300};

// Runs op on a thread of its own and waits for it at most bound; true when
// it returned in time. One that has not goes on alone (it ends once the
// window answers again) and must own everything it touches.
bool call_within(std::chrono::milliseconds bound, std::function<void()> op);

}  // namespace vxmr::app
