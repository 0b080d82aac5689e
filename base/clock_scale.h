// The clock scale: one factor that shortens every sleep of the assistant (and
// of the practice game), so that minutes of play take seconds in the demo and
// the tests. Read once from VXMR_CLOCK_SCALE; 1 (real time) when unset or not
// a number in (0, 1000].
#pragma once

#include <cstdint>

namespace vxmr {

double clock_scale();

// ms scaled by the clock scale, at least 1 ms for any positive ms so that a
// pause stays a pause.
std::int64_t scaled_ms(std::int64_t ms);

// Parses a clock-scale text; 1 for anything that is not a finite number in
// (0, 1000].
double parse_clock_scale(const char* text);

}  // namespace vxmr
