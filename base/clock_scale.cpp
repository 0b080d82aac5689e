/*
 * Reads the clock scale once from the environment and applies it to millisecond pauses;
 * parse_clock_scale turns anything outside (0, 1000] into 1.
 */
#include "base/clock_scale.h"

#include <cmath>
#include <cstdlib>

namespace vxmr {

double parse_clock_scale(const char* text) {
  if (!text || !*text) return 1.0;
  char* end = nullptr;
  double v = std::strtod(text, &end);
  // Trailing text such as "0.5x" stops strtod short of the terminator, so the whole value is
  // refused.
  if (end == text || *end != '\0' || !std::isfinite(v) || v <= 0 || v > 1000) return 1.0;
  return v;
}

double clock_scale() {
  // The static is initialised at the first call only; later changes to the environment are not
  // seen.
  static const double scale = parse_clock_scale(std::getenv("VXMR_CLOCK_SCALE"));
  return scale;
}

std::int64_t scaled_ms(std::int64_t ms) {
  if (ms <= 0) return 0;
  const double s = clock_scale();
  if (s == 1.0) return ms;
  // Example: 30 ms at scale 0.05 is 1.5, rounded to 2.
  auto v = static_cast<std::int64_t>(std::llround(double(ms) * s));
  return v < 1 ? 1 : v;
}

}  // namespace vxmr
