/*
 * Reads scenario text into a Scenario, one statement per line. parse_scenario strips each line's
 * carriage return and comment, splits it into words, and hands it to statement, which sends
 * settings to setting and tries the window, session and world parsers in turn. Every check throws
 * a Failure with a message; only parse_scenario catches it, and it prefixes the line number and
 * drops the partly filled Scenario. The value helpers (integer, duration, pairs, timing, steps) do
 * all range and key checking.
 */
#include "sim/scenario.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <utility>

namespace vxmr::sim {
namespace {

// Allowed step names per quest kind; steps() checks each listed step against one of these arrays
// and names them all in its error.
constexpr std::string_view kDailySteps[] = {"shiyong", "zhuangbei", "xianzailingqu", "querengenggai"};
constexpr std::string_view kMainSteps[] = {"shiyong",  "zhuangbei", "xianzailingqu", "querengenggai",
                                           "wancheng", "shiyong2",  "kaiqi",         "jixu",
                                           "huodezuoji", "shenjiangboss"};
// Upper bound for every duration; duration divides it by the unit so that value times unit never
// exceeds it, e.g. for hours 604800000 / 3600000 = 168, so "168h" is the largest.
constexpr Ms kMaxTime = Ms(1000) * 60 * 60 * 24 * 7;  // a week is longer than any run

struct Failure {
  std::string message;
};

// Keeps empty pieces: "a,,b" gives a, "", b, a trailing separator adds a trailing "", and an empty
// string gives one "". The loop runs to i == size so the last piece is emitted.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i)
    if (i == s.size() || s[i] == sep) {
      out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  return out;
}

// Unlike split, runs of spaces and tabs count as one separator and produce no empty words.
std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

std::int64_t integer(std::string_view s, std::int64_t lo, std::int64_t hi, std::string_view what) {
  std::int64_t v = 0;
  // from_chars accepts no leading '+' or space, and the end check rejects trailing text such as
  // "1.5"; a number too large for int64 also fails here and gets the same "not a whole number"
  // message.
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size())
    throw Failure{std::string(what) + ": '" + std::string(s) + "' is not a whole number"};
  if (v < lo || v > hi)
    throw Failure{std::string(what) + ": " + std::string(s) + " is outside " + std::to_string(lo) + ".." +
                  std::to_string(hi)};
  return v;
}

Ms duration(std::string_view s, std::string_view what) {
  std::int64_t unit = 1;
  // "ms" must be tried before "s" and "m", or "1500ms" would lose only its "s" and be read as
  // minutes. A bare number is milliseconds, e.g. "2s" is 2 * 1000 = 2000.
  if (s.ends_with("ms")) {
    s.remove_suffix(2);
  } else if (s.ends_with("s")) {
    s.remove_suffix(1);
    unit = 1000;
  } else if (s.ends_with("m")) {
    s.remove_suffix(1);
    unit = 60000;
  } else if (s.ends_with("h")) {
    s.remove_suffix(1);
    unit = 3600000;
  }
  // Catches a unit with no digits, such as "ms", and an empty value, such as "at=".
  if (s.empty()) throw Failure{std::string(what) + ": missing number before the unit"};
  return integer(s, 0, kMaxTime / unit, what) * unit;
}

bool on_off(std::string_view s, std::string_view what) {
  if (s == "on") return true;
  if (s == "off") return false;
  throw Failure{std::string(what) + ": expected on or off, got '" + std::string(s) + "'"};
}

using Pairs = std::map<std::string_view, std::string_view>;

// The keys that make a happening recur.
const std::set<std::string_view> kRecurrenceKeys = {"every", "until"};

// key=value pairs after a happening's keyword; every key must be known, at
// most once, and the required ones present. Happenings that may recur know
// every= and until= besides their own keys.
Pairs pairs(const std::vector<std::string_view>& w, std::set<std::string_view> known,
            std::set<std::string_view> required, bool may_recur = true) {
  // Recurrence keys join the known set only for happenings that may recur; otherwise they get
  // their own message below before the unknown-key check.
  if (may_recur) known.insert(kRecurrenceKeys.begin(), kRecurrenceKeys.end());
  Pairs out;
  for (std::size_t i = 1; i < w.size(); ++i) {
    const std::size_t eq = w[i].find('=');
    // eq == 0 rejects "=5"; an empty value after '=' passes here and is left to the value's own
    // parser.
    if (eq == std::string_view::npos || eq == 0)
      throw Failure{std::string(w[0]) + ": expected key=value, got '" + std::string(w[i]) + "'"};
    const std::string_view key = w[i].substr(0, eq);
    if (!may_recur && kRecurrenceKeys.count(key))
      throw Failure{std::string(w[0]) + ": " + std::string(key) + "= does not apply: it happens only once"};
    if (!known.count(key)) throw Failure{std::string(w[0]) + ": unknown key '" + std::string(key) + "'"};
    if (!out.emplace(key, w[i].substr(eq + 1)).second)
      throw Failure{std::string(w[0]) + ": key '" + std::string(key) + "' given twice"};
  }
  // Required keys are checked only after every pair has been read, so an unknown or repeated key
  // is reported first.
  for (std::string_view key : required)
    if (!out.count(key)) throw Failure{std::string(w[0]) + ": missing " + std::string(key) + "="};
  return out;
}

// at=, and every= and until= if given. The period must be positive (a zero
// period would repeat without end at one instant), the end after the start
// (or no instance would happen), and an end makes sense only with a period.
Timing timing(const Pairs& kv, std::string_view what, int line) {
  Timing t;
  t.line = line;
  // Every caller lists at as required, so kv.at cannot miss here.
  t.at = duration(kv.at("at"), "at");
  if (kv.count("every")) {
    t.every = duration(kv.at("every"), "every");
    if (t.every == 0) throw Failure{"every: the period must be longer than 0"};
  }
  if (kv.count("until")) {
    // every is still 0 when every= was not given, so until= alone is refused.
    if (t.every == 0) throw Failure{std::string(what) + ": until= needs every="};
    t.until = duration(kv.at("until"), "until");
    // Strictly after: at=1s until=1s fails, since no instance would fall before the end.
    if (*t.until <= t.at)
      throw Failure{"until: " + std::string(kv.at("until")) + " is not after at=" + std::string(kv.at("at"))};
  }
  return t;
}

// The array is taken by reference so N and its names are known for the error text; the same step
// may appear more than once.
template <std::size_t N>
std::vector<std::string> steps(std::string_view list, const std::string_view (&allowed)[N], std::string_view what) {
  std::vector<std::string> out;
  for (std::string_view s : split(list, ',')) {
    if (std::find(std::begin(allowed), std::end(allowed), s) == std::end(allowed)) {
      std::string names;
      for (std::string_view a : allowed) names += (names.empty() ? "" : ", ") + std::string(a);
      throw Failure{std::string(what) + ": unknown step '" + std::string(s) + "' (expected one of " + names + ")"};
    }
    out.emplace_back(s);
  }
  return out;
}

void expect_args(const std::vector<std::string_view>& w, std::size_t n) {
  if (w.size() != n + 1)
    throw Failure{std::string(w[0]) + ": expected " + std::to_string(n) + " value" + (n == 1 ? "" : "s") +
                  ", got " + std::to_string(w.size() - 1)};
}

// statement checks this set first, so these keywords never reach the happening parsers.
const std::set<std::string_view> kSettings = {"look",   "size", "seed",    "placement", "noise", "world",
                                               "travel", "dig",  "respawn", "hover",     "zoom"};

// `zoom P [smooth|sharp]`: P in percent, with or without its sign.
Zoom zoom(const std::vector<std::string_view>& w) {
  if (w.size() != 2 && w.size() != 3)
    throw Failure{"zoom: expected a percentage and optionally smooth or sharp, got " + std::to_string(w.size() - 1) +
                  " values"};
  std::string_view percent = w[1];
  // "150%" and "150" both become 150 before the range check.
  if (percent.ends_with("%")) percent.remove_suffix(1);
  Zoom z;
  z.percent = int(integer(percent, kMinZoomPercent, kMaxZoomPercent, "zoom"));
  if (w.size() == 3) {
    if (w[2] == "smooth") z.filter = ZoomFilter::Smooth;
    else if (w[2] == "sharp") z.filter = ZoomFilter::Sharp;
    else throw Failure{"zoom: expected smooth or sharp, got '" + std::string(w[2]) + "'"};
  }
  return z;
}

// A setting: `size W H`, or a keyword with one value.
void setting(const std::vector<std::string_view>& w, Scenario& sc) {
  // size and zoom are handled before expect_args(w, 1) because they take two or one-to-two values.
  const std::string_view cmd = w[0];
  if (cmd == "size") {
    expect_args(w, 2);
    sc.width = int(integer(w[1], 960, 1920, "size width"));
    sc.height = int(integer(w[2], 620, 1200, "size height"));
    return;
  }
  if (cmd == "zoom") {
    sc.zoom = zoom(w);
    return;
  }
  expect_args(w, 1);
  const std::string_view v = w[1];
  if (cmd == "look") {
    const auto look = parse_look(v);
    if (!look) throw Failure{"look: expected plain or xp, got '" + std::string(v) + "'"};
    sc.look = *look;
  } else if (cmd == "seed") {
    // The signed range keeps from_chars in int64; the cast to the unsigned seed is then lossless.
    sc.seed = std::uint64_t(integer(v, 0, INT64_MAX, "seed"));
  } else if (cmd == "placement") {
    if (v != "fixed" && v != "random") throw Failure{"placement: expected fixed or random, got '" + std::string(v) + "'"};
    sc.random_placement = v == "random";
  } else if (cmd == "noise") {
    sc.noise_percent = int(integer(v, 0, 100, "noise"));
  } else if (cmd == "world") {
    if (v == "moving") sc.ground = Ground::Moving;
    else if (v == "still") sc.ground = Ground::Still;
    else if (v == "flat") sc.ground = Ground::Flat;
    else throw Failure{"world: expected moving, still or flat, got '" + std::string(v) + "'"};
  } else if (cmd == "travel") {
    sc.travel_ms = duration(v, "travel");
  } else if (cmd == "dig") {
    sc.dig_ms = duration(v, "dig");
  } else if (cmd == "respawn") {
    sc.respawn_ms = duration(v, "respawn");
  } else if (cmd == "hover") {
    sc.hover_ms = duration(v, "hover");
  }
}

// What happens in the game's world: quests, the treasure hunt, potions,
// deaths and skill points.
void world_happening(const std::vector<std::string_view>& w, int line, Scenario& sc) {
  const std::string_view cmd = w[0];
  // Main quests allow the four daily steps plus six more; daily and main both require at= and
  // steps=.
  if (cmd == "daily" || cmd == "main") {
    const auto kv = pairs(w, {"at", "steps"}, {"at", "steps"});
    QuestPlan q;
    // Assigning through the Timing base sets only the timing fields, leaving kind and steps to the
    // lines below.
    static_cast<Timing&>(q) = timing(kv, cmd, line);
    q.kind = cmd == "daily" ? QuestKind::Daily : QuestKind::Main;
    q.steps = cmd == "daily" ? steps(kv.at("steps"), kDailySteps, cmd) : steps(kv.at("steps"), kMainSteps, cmd);
    sc.quests.push_back(std::move(q));
  } else if (cmd == "treasure") {
    const auto kv = pairs(w, {"at", "ores", "claim"}, {"at"});
    TreasurePlan t;
    static_cast<Timing&>(t) = timing(kv, cmd, line);
    // Omitted keys keep the plan's defaults (three ores, claim on).
    if (kv.count("ores")) t.ores = int(integer(kv.at("ores"), 1, 100, "ores"));
    if (kv.count("claim")) t.claim = on_off(kv.at("claim"), "claim");
    sc.treasures.push_back(t);
  } else if (cmd == "potions") {
    const auto kv = pairs(w, {"at", "windows"}, {"at"});
    PotionPlan p;
    static_cast<Timing&>(p) = timing(kv, cmd, line);
    if (kv.count("windows")) p.windows = int(integer(kv.at("windows"), 1, 3, "windows"));
    sc.potions.push_back(p);
  } else if (cmd == "death") {
    const auto kv = pairs(w, {"at", "hud"}, {"at"});
    DeathPlan d;
    static_cast<Timing&>(d) = timing(kv, cmd, line);
    if (kv.count("hud")) {
      const std::string_view hud = kv.at("hud");
      if (hud != "shown" && hud != "hidden") throw Failure{"hud: expected shown or hidden, got '" + std::string(hud) + "'"};
      d.hides_hud = hud == "hidden";
    }
    sc.deaths.push_back(d);
  } else if (cmd == "skills") {
    const auto kv = pairs(w, {"at", "upgrades"}, {"at", "upgrades"});
    // Built by aggregate initialisation: the Timing base first, then upgrades.
    sc.skills.push_back({timing(kv, cmd, line), int(integer(kv.at("upgrades"), 0, 1000, "upgrades"))});
  } else {
    // world_happening is tried last, so any keyword no parser knows ends here.
    throw Failure{"unknown statement '" + std::string(cmd) + "'"};
  }
}

// What happens around the game: the connection, the page, the session, the
// browser (sim/session.h). Each may recur.
bool session_happening(const std::vector<std::string_view>& w, int line, Scenario& sc) {
  const std::string_view cmd = w[0];
  if (cmd == "disconnect") {
    const auto kv = pairs(w, {"at", "lasts"}, {"at", "lasts"});
    sc.disconnects.push_back({timing(kv, cmd, line), duration(kv.at("lasts"), "lasts")});
    return true;
  }
  // The three breaks differ only in their kind; each takes at= and the recurrence keys.
  static constexpr std::pair<std::string_view, Break> kBreaks[] = {
      {"page_error", Break::kPageError}, {"logout", Break::kLogout}, {"browser_closes", Break::kBrowserCloses}};
  for (const auto& [name, kind] : kBreaks) {
    if (cmd != name) continue;
    const auto kv = pairs(w, {"at"}, {"at"});
    BreakPlan b;
    static_cast<Timing&>(b) = timing(kv, cmd, line);
    b.kind = kind;
    sc.breaks.push_back(b);
    return true;
  }
  // false tells statement to try the next parser.
  return false;
}

// What happens to the game's window itself. A hang may recur (the world
// stands still while the window hangs, so one hang never overlaps the next);
// a closed window is gone for good, so close may not.
bool window_happening(const std::vector<std::string_view>& w, int line, Scenario& sc) {
  const std::string_view cmd = w[0];
  if (cmd == "hang") {
    const auto kv = pairs(w, {"at", "lasts"}, {"at", "lasts"});
    sc.hangs.push_back({timing(kv, cmd, line), duration(kv.at("lasts"), "lasts")});
    return true;
  }
  if (cmd == "close") {
    // may_recur false makes every= or until= an error naming the single occurrence.
    const auto kv = pairs(w, {"at"}, {"at"}, /*may_recur=*/false);
    // Checked after the keys, so a second close is refused even at the same time.
    if (sc.close_at) throw Failure{"close: the window can be closed only once"};
    sc.close_at = duration(kv.at("at"), "at");
    return true;
  }
  return false;
}

void statement(const std::vector<std::string_view>& w, int line, Scenario& sc,
               std::set<std::string_view>& settings_seen) {
  const std::string_view cmd = w[0];
  if (kSettings.count(cmd)) {
    // settings_seen holds views into the text passed to parse_scenario, which outlives the whole
    // parse; insert reports false on a repeat.
    if (!settings_seen.insert(cmd).second) throw Failure{std::string(cmd) + ": set twice"};
    // Said here rather than as a count of values, which would hide the mistake.
    for (std::size_t i = 1; i < w.size(); ++i)
      for (std::string_view key : kRecurrenceKeys)
        if (w[i].starts_with(std::string(key) + "="))
          throw Failure{std::string(cmd) + ": a setting holds for the whole run and cannot recur"};
    setting(w, sc);
  } else if (!window_happening(w, line, sc) && !session_happening(w, line, sc)) {
    world_happening(w, line, sc);
  }
}

}  // namespace

Ground ground_of(const Scenario& scenario) {
  if (scenario.ground) return *scenario.ground;
  // An explicit world setting wins; otherwise the plain look moves and every other look stands
  // still.
  return scenario.look == Look::Plain ? Ground::Moving : Ground::Still;
}

std::string_view quest_kind_name(QuestKind kind) { return kind == QuestKind::Daily ? "daily" : "main"; }

std::optional<Scenario> parse_scenario(std::string_view text, std::string* error) {
  Scenario sc;
  std::set<std::string_view> settings_seen;
  int line_no = 0;
  // Lines are counted from 1, blank and comment lines included, so error numbers match the file.
  for (std::string_view line : split(text, '\n')) {
    ++line_no;
    // Drops the carriage return of CRLF line endings.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A '#' anywhere cuts the rest of the line, even inside a value.
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const auto w = words(line);
    if (w.empty()) continue;
    try {
      statement(w, line_no, sc, settings_seen);
    } catch (const Failure& f) {
      if (error) *error = "line " + std::to_string(line_no) + ": " + f.message;
      return std::nullopt;
    }
  }
  return sc;
}

}  // namespace vxmr::sim
