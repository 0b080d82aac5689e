// The schedule's decisions, ticked by hand with a wall clock of the test's
// own: times around midnight, a clock set back, a computer that slept past
// a start, and the player's start and stop.
#include "app/schedule.h"

#include <gtest/gtest.h>

namespace vxmr::app {
namespace {

LocalSeconds at(int day, int hour, int minute, int second = 0) {
  return local_seconds(2026, 12, day, hour, minute, second);
}

bool says(const ScheduleStep& step, std::string_view part) {
  for (const std::string& line : step.log) {
    if (line.find(part) != std::string::npos) return true;
  }
  return false;
}

TEST(Schedule, ReadsTimesAndLengthsAndNamesEveryMalformedValue) {
  struct Case {
    const char *starts, *stops, *length;
    std::vector<int> want_starts, want_stops;
    int want_minutes;
    std::vector<const char*> named;  // each problem line names this value, in order
  } cases[] = {
      {"04:10", "", "", {250}, {}, 0, {}},
      {"20:00, 4:10，23:59、00:00", "", "90", {0, 250, 1200, 1439}, {}, 90, {}},
      {"04:10 04:10", "06:00", "", {250}, {360}, 0, {}},
      {"04：10", "", "1:30", {250}, {}, 90, {}},  // a full-width colon
      {"", "", "", {}, {}, 0, {}},
      // Malformed values are left out, never guessed; the rest stands.
      {"24:00, 7:5, 04:10, 4pm, 123:00", "", "", {250}, {}, 0, {"24:00", "7:5", "4pm", "123:00"}},
      {"04:10", "06:60", "0", {250}, {}, 0, {"06:60", "0"}},
      {"04:10", "", "24:00", {250}, {}, 0, {"24:00"}},
      {"04:10", "", "1440", {250}, {}, 0, {"1440"}},
      {"04:10", "", "90 minutes", {250}, {}, 0, {"90 minutes"}},
      // A stop at a start time, and both a stop and a length.
      {"04:10, 06:00", "06:00", "", {250, 360}, {}, 0, {"06:00"}},
      {"04:10", "06:00", "90", {250}, {360}, 0, {"90"}},
      {"", "06:00", "", {}, {360}, 0, {"定时开始"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.starts) + " | " + c.stops + " | " + c.length);
    const ScheduleReading r = read_schedule(c.starts, c.stops, c.length);
    EXPECT_EQ(r.schedule.starts, c.want_starts);
    EXPECT_EQ(r.schedule.stops, c.want_stops);
    EXPECT_EQ(r.schedule.run_minutes, c.want_minutes);
    ASSERT_EQ(r.problems.size(), c.named.size());
    for (size_t i = 0; i < c.named.size(); ++i) EXPECT_NE(r.problems[i].find(c.named[i]), std::string::npos) << r.problems[i];
  }
}

TEST(Schedule, ARunEndsAtTheFirstStopAfterItsStartOrAfterItsLength) {
  const Schedule stops = read_schedule("23:50, 12:00", "00:20, 13:00", "").schedule;
  EXPECT_EQ(scheduled_end(stops, at(17, 23, 50)), at(18, 0, 20));  // across midnight
  EXPECT_EQ(scheduled_end(stops, at(17, 12, 0)), at(17, 13, 0));
  const Schedule length = read_schedule("23:00", "", "2:15").schedule;
  EXPECT_EQ(scheduled_end(length, at(17, 23, 0)), at(18, 1, 15));
  EXPECT_EQ(scheduled_end(read_schedule("23:00", "", "").schedule, at(17, 23, 0)), std::nullopt);
}

// A day ticked by hand. Each tick is the clock at that moment; the player
// may press start or stop just before it; the test keeps whether the tasks
// run as the schedule's actions leave them.
struct Tick {
  LocalSeconds now;
  ScheduleAction want = ScheduleAction::kNone;
  const char* said = nullptr;  // a part of the run log's lines, when one is wanted
  enum Player { kNothing, kStarts, kStops } player = kNothing;
};

void play(const char* name, const Schedule& schedule, std::initializer_list<Tick> ticks, bool skip_first = false) {
  SCOPED_TRACE(name);
  ScheduleState state;
  bool running = false;
  for (const Tick& t : ticks) {
    SCOPED_TRACE(date_time_text(t.now));
    if (t.player == Tick::kStarts) running = true;
    if (t.player == Tick::kStops) {
      running = false;
      note_player_stop(schedule, state, t.now);
    }
    const ScheduleStep step = schedule_tick(schedule, state, t.now, running, 120);
    if (skip_first) {
      state.skip_next = true;
      skip_first = false;
    }
    EXPECT_EQ(step.action, t.want);
    if (t.said) {
      EXPECT_TRUE(says(step, t.said)) << (step.log.empty() ? "(nothing said)" : step.log.front());
    }
    if (step.action == ScheduleAction::kStart) running = true;
    if (step.action == ScheduleAction::kStop) running = false;
  }
}

TEST(Schedule, StartsAndStopsOnTimeAroundMidnight) {
  using A = ScheduleAction;
  play("a stop time after midnight", read_schedule("23:50", "00:20", "").schedule,
       {{at(17, 23, 49, 58)}, {at(17, 23, 49, 59)}, {at(17, 23, 50, 0), A::kStart, "until 2026-12-18 00:20:00"},
        {at(17, 23, 50, 1)}, {at(18, 0, 19, 59)}, {at(18, 0, 20, 0), A::kStop}, {at(18, 0, 20, 1)},
        {at(18, 23, 50, 0), A::kStart}});
  play("a start at midnight itself", read_schedule("00:00", "", "30").schedule,
       {{at(17, 23, 59, 59)}, {at(18, 0, 0, 0), A::kStart}, {at(18, 0, 29, 59)}, {at(18, 0, 30, 0), A::kStop}});
  play("two starts a day, no stop", read_schedule("08:00, 20:00", "", "").schedule,
       {{at(17, 7, 59)}, {at(17, 8, 0), A::kStart, "no stop time"}, {at(17, 19, 59)}, {at(17, 20, 0), A::kNone, "the scheduled run goes on"}});
}

TEST(Schedule, AClockSetBackNeverStartsAStartTimeAgain) {
  using A = ScheduleAction;
  // The player stops the run; the clock is then set back past its start
  // (by hand, or summer time ending): the start is not made again.
  play("set back after a start", read_schedule("03:00", "", "60").schedule,
       {{at(17, 2, 59, 59)}, {at(17, 3, 0, 0), A::kStart}, {at(17, 3, 5), A::kNone, nullptr, Tick::kStops},
        {at(17, 2, 55), A::kNone, "went back"}, {at(17, 2, 59, 59)}, {at(17, 3, 0, 0)}, {at(17, 3, 0, 1)},
        {at(18, 3, 0, 0), A::kStart}});
  // A run under way when the clock goes back ends at its own end, in the
  // clock's new time.
  play("set back during a run", read_schedule("03:00", "04:00", "").schedule,
       {{at(17, 2, 59, 59)}, {at(17, 3, 0, 0), A::kStart}, {at(17, 3, 59, 59)}, {at(17, 2, 59, 59), A::kNone, "went back"},
        {at(17, 3, 0, 0)}, {at(17, 4, 0, 0), A::kStop}});
}

TEST(Schedule, AStartPassedInASleepStartsWhileItsRunLastsAndIsSkippedAfter) {
  using A = ScheduleAction;
  const Schedule two_hours = read_schedule("03:00", "", "2:00").schedule;
  play("woken inside the run", two_hours,
       {{at(17, 2, 50)}, {at(17, 4, 0), A::kStart, "late"}, {at(17, 4, 59, 59)}, {at(17, 5, 0), A::kStop}});
  play("woken after the run", two_hours, {{at(17, 2, 50)}, {at(17, 6, 0), A::kNone, "skipped"}, {at(18, 3, 0), A::kStart}});
  play("a sleep is said even when nothing was due", two_hours, {{at(17, 10, 0)}, {at(17, 11, 0), A::kNone, "jumped"}});
  // Without a stop, a run lasts until the next start; days asleep start
  // only the latest start passed.
  play("no stop, woken before the next start", read_schedule("03:00, 20:00", "", "").schedule,
       {{at(17, 2, 0)}, {at(17, 19, 0), A::kStart, "2026-12-17 03:00:00"}});
  play("no stop, asleep for days", read_schedule("03:00, 20:00", "", "").schedule,
       {{at(14, 2, 0)}, {at(17, 19, 0), A::kStart, "2026-12-17 03:00:00"}});
  // A start a tick or two late (a busy machine) is on time, not a sleep.
  play("a late tick", two_hours, {{at(17, 2, 59, 0)}, {at(17, 3, 1, 0), A::kStart}});
}

TEST(Schedule, NeverFightsThePlayer) {
  using A = ScheduleAction;
  const Schedule s = read_schedule("03:00, 20:00", "05:00, 22:00", "").schedule;
  play("a stop holds until the next start", s,
       {{at(17, 2, 59)}, {at(17, 3, 0), A::kStart}, {at(17, 3, 30), A::kNone, nullptr, Tick::kStops},
        {at(17, 3, 31)}, {at(17, 5, 0)}, {at(17, 19, 59)}, {at(17, 20, 0), A::kStart}, {at(17, 22, 0), A::kStop}});
  play("a stop and a start again: the player's run is not stopped", s,
       {{at(17, 2, 59)}, {at(17, 3, 0), A::kStart}, {at(17, 3, 30), A::kNone, nullptr, Tick::kStops},
        {at(17, 3, 40), A::kNone, nullptr, Tick::kStarts}, {at(17, 5, 0)}, {at(17, 6, 0)}});
  play("the player's own run is never stopped", s,
       {{at(17, 10, 0)}, {at(17, 10, 1), A::kNone, nullptr, Tick::kStarts}, {at(17, 12, 0)}, {at(17, 22, 0)}});
  play("a run under way at a start is taken over and ends with it", s,
       {{at(17, 2, 0)}, {at(17, 2, 30), A::kNone, nullptr, Tick::kStarts}, {at(17, 3, 0), A::kNone, "takes the run over"},
        {at(17, 5, 0), A::kStop}});
  play("nothing before the program ran is made up for", s, {{at(17, 3, 30)}, {at(17, 3, 31)}, {at(17, 5, 0)}});
}

TEST(Schedule, SkippingTheNextStartPassesOverItAlone) {
  using A = ScheduleAction;
  const Schedule s = read_schedule("03:00, 20:00", "", "60").schedule;
  ScheduleState state;
  schedule_tick(s, state, at(17, 1, 0), false, 120);
  EXPECT_EQ(next_start(s, state, at(17, 1, 0)), at(17, 3, 0));
  state.skip_next = true;
  EXPECT_EQ(next_start_time(s, state, at(17, 1, 0)), at(17, 3, 0));
  EXPECT_EQ(next_start(s, state, at(17, 1, 0)), at(17, 20, 0));
  play("skipped once", s, {{at(17, 1, 0)}, {at(17, 3, 0), A::kNone, "skipped"}, {at(17, 19, 59)}, {at(17, 20, 0), A::kStart}},
       true);
}

TEST(Schedule, TellsThePlayerTheScheduleAndTheNextStart) {
  EXPECT_EQ(describe_schedule(read_schedule("20:00, 04:10", "06:00", "").schedule), "每天 04:10、20:00 开始，至 06:00 停止");
  EXPECT_EQ(describe_schedule(read_schedule("04:10", "", "90").schedule), "每天 04:10 开始，每次 1:30");
  EXPECT_EQ(describe_schedule(read_schedule("04:10", "", "").schedule), "每天 04:10 开始，不自动停止");
  EXPECT_EQ(describe_schedule({}), "未设定时");
  EXPECT_EQ(day_and_time(at(17, 20, 0), at(17, 10, 0)), "今天 20:00");
  EXPECT_EQ(day_and_time(at(18, 4, 10), at(17, 23, 0)), "明天 04:10");
  EXPECT_EQ(day_and_time(at(19, 4, 10), at(17, 23, 0)), "12-19 04:10");
  const Schedule s = read_schedule("04:10", "", "90").schedule;
  ScheduleState state;
  TrayMenuFacts facts = tray_menu_facts(s, state, at(17, 23, 0));
  EXPECT_EQ(facts.schedule, "定时：每天 04:10 开始，每次 1:30");
  EXPECT_EQ(facts.skip, "跳过下次定时运行（明天 04:10）");
  EXPECT_TRUE(facts.can_skip);
  EXPECT_FALSE(facts.skipping);
  state.skip_next = true;
  EXPECT_TRUE(tray_menu_facts(s, state, at(17, 23, 0)).skipping);
  facts = tray_menu_facts({}, {}, at(17, 23, 0));
  EXPECT_EQ(facts.schedule, "定时：未设定时");
  EXPECT_FALSE(facts.can_skip);
}

TEST(WallClock, CountsCivilDaysBothWaysAndReadsItsOwnText) {
  for (std::int64_t d : {-719468LL, -1LL, 0LL, 59LL, 11016LL, 20804LL, 2932896LL}) {
    const CivilDate c = civil_from_days(d);
    EXPECT_EQ(days_from_civil(c.year, c.month, c.day), d);
  }
  EXPECT_EQ(date_time_text(local_seconds(2028, 2, 29, 23, 59, 59)), "2028-02-29 23:59:59");
  EXPECT_EQ(date_time_text(-1), "1969-12-31 23:59:59");
  LocalSeconds t = 0;
  ASSERT_TRUE(parse_date_time("2026-12-17 03:05:09", t));
  EXPECT_EQ(t, local_seconds(2026, 12, 17, 3, 5, 9));
  for (const char* bad : {"2026-12-17 3:05:09", "2026-13-17 03:05:09", "2026/12/17 03:05:09", "", "2026-12-17 03:05:0x"}) {
    EXPECT_FALSE(parse_date_time(bad, t)) << bad;
  }
  EXPECT_EQ(scaled_clock(1000, 1010, 0.05), 1200);
  EXPECT_EQ(scaled_clock(1000, 990, 0.5), 980) << "a clock set back stays set back";
  EXPECT_EQ(scaled_clock(1000, 990, 1.0), 990);
}

}  // namespace
}  // namespace vxmr::app
