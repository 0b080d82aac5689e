/*
 * Converts between civil dates and one count of local seconds, formats and parses that count as
 * text, and reads or rescales the machine's clock. days_from_civil and civil_from_days are
 * inverses over the proleptic Gregorian calendar. The other functions build on them through day_of
 * and second_of_day, which floor so that times before 1970 still split into a day and a second
 * 0..86399.
 */
#include "app/wall_clock.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <string_view>

namespace vxmr::app {

// The proleptic Gregorian calendar, counted in eras of 400 years so that
// every step is exact integer arithmetic.
std::int64_t days_from_civil(int year, int month, int day) {
  // Years are counted from March so the leap day ends the year; January and February then belong
  // to the previous year, e.g. 2000-02-29 gives y = 1999.
  const std::int64_t y = std::int64_t(year) - (month <= 2 ? 1 : 0);
  // Floor division for negative years: y = -1 gives era -1, not 0.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // The day within the March-based year: 1 March gives (153*0+2)/5 + 0 = 0, and 1 January (month
  // shifted by 9 to 10) gives (1530+2)/5 = 306.
  const std::int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the day count from 0000-03-01 to 1970-01-01, so days_from_civil(1970, 1, 1) returns
  // 0.
  return era * 146097 + doe - 719468;
}

// Shifts back to days since 0000-03-01, then recovers the era, the year of era and the March-based
// day, undoing days_from_civil step by step.
CivilDate civil_from_days(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // The corrections remove the leap days of the four-, hundred- and four-hundred-year cycles, so
  // yoe stays in 0..399.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int day = int(doy - (153 * mp + 2) / 5 + 1);
  // mp counts months from March; values 10 and 11 are January and February, which is why the year
  // below gains one for them.
  const int month = int(mp < 10 ? mp + 3 : mp - 9);
  return {int(yoe + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

LocalSeconds local_seconds(int year, int month, int day, int hour, int minute, int second) {
  return days_from_civil(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
}

// Rounds toward negative infinity: t = -1 gives day -1, so second_of_day(-1) is 86399.
std::int64_t day_of(LocalSeconds t) { return t >= 0 ? t / kSecondsPerDay : -((-t + kSecondsPerDay - 1) / kSecondsPerDay); }

int second_of_day(LocalSeconds t) { return int(t - day_of(t) * kSecondsPerDay); }

std::string hh_mm(LocalSeconds t) {
  const int s = second_of_day(t);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", s / 3600, s / 60 % 60);
  return text;
}

std::string date_time_text(LocalSeconds t) {
  const CivilDate d = civil_from_days(day_of(t));
  const int s = second_of_day(t);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, s / 3600, s / 60 % 60,
                s % 60);
  return text;
}

bool parse_date_time(std::string_view text, LocalSeconds& out) {
  // Exactly "YYYY-MM-DD HH:MM:SS".
  if (text.size() != 19) return false;
  int v[6] = {};
  const size_t at[6] = {0, 5, 8, 11, 14, 17};
  const size_t len[6] = {4, 2, 2, 2, 2, 2};
  const char seps[5] = {'-', '-', ' ', ':', ':'};
  for (int i = 0; i < 6; ++i) {
    for (size_t k = 0; k < len[i]; ++k) {
      const char c = text[at[i] + k];
      if (c < '0' || c > '9') return false;
      v[i] = v[i] * 10 + (c - '0');
    }
    if (i < 5 && text[at[i] + len[i]] != seps[i]) return false;
  }
  // Only field ranges are checked; four digits allow any year 0000..9999.
  if (v[1] < 1 || v[1] > 12 || v[2] < 1 || v[2] > 31 || v[3] > 23 || v[4] > 59 || v[5] > 59) return false;
  out = local_seconds(v[0], v[1], v[2], v[3], v[4], v[5]);
  return true;
}

LocalSeconds local_clock_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return local_seconds(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                       local.tm_sec);
}

LocalSeconds scaled_clock(LocalSeconds origin, LocalSeconds real_now, double clock_scale) {
  // A scale of 1, or a nonpositive one that would divide by zero or run time backwards, leaves the
  // real clock as it is.
  if (clock_scale == 1.0 || clock_scale <= 0) return real_now;
  // Example: origin 1000, real_now 1060, scale 0.05: 60 / 0.05 = 1200, so the result is 2200;
  // floor rounds times before the origin down.
  return origin + LocalSeconds(std::floor(double(real_now - origin) / clock_scale));
}

}  // namespace vxmr::app
