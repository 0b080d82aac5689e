// The local wall clock as one number: seconds since 1970-01-01 00:00 of the
// local calendar (not UTC), so a day is every 86400 of them and the time of
// day is the remainder. A clock set by the system, a change to or from
// summer time and a computer that slept all show as jumps of this number;
// the schedule reasons about those jumps, never about a tick count.
#pragma once

#include <cstdint>
#include <string>

namespace vxmr::app {

using LocalSeconds = std::int64_t;
inline constexpr LocalSeconds kSecondsPerDay = 86400;

// Days since 1970-01-01 of a civil date, and back.
std::int64_t days_from_civil(int year, int month, int day);
struct CivilDate {
  int year = 1970, month = 1, day = 1;
};
CivilDate civil_from_days(std::int64_t days);

LocalSeconds local_seconds(int year, int month, int day, int hour, int minute, int second);
std::int64_t day_of(LocalSeconds t);        // floor(t / 86400), also before 1970
int second_of_day(LocalSeconds t);          // 0..86399

// "03:05", "2026-12-17 03:05:09".
std::string hh_mm(LocalSeconds t);
std::string date_time_text(LocalSeconds t);
// Parses date_time_text's form; nothing for anything else.
bool parse_date_time(std::string_view text, LocalSeconds& out);

// The machine's local clock now.
LocalSeconds local_clock_now();

// The wall clock as the clock scale runs it: the scale shortens every sleep
// (0.05: a twentieth), so from origin on every real second counts 1 / scale
// seconds and a scheduled day passes in minutes under the tests. A jump of
// the real clock stays a jump (scaled with the rest).
LocalSeconds scaled_clock(LocalSeconds origin, LocalSeconds real_now, double clock_scale);

}  // namespace vxmr::app
