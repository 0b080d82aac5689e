/*
 * Keeps one PlayerDetector for the process behind a mutex and turns its changes into pausing or
 * lifting every worker, each with a run-log line. The hooks' calls (player_input,
 * player_watch_tick) and the engine's calls (note_own_cursor_move, player_hand_idle, the deadline
 * and status queries) take the same lock, so placings and events reach the detector in a single
 * order. begin_player_watch replaces the detector and starts the hooks only for an idle time above
 * 0. end_player_watch ends the hooks, hands back any player's time under way, and leaves a
 * detector that watches nothing.
 */
#include "engine/screen/player_watch.h"

#include <mutex>
#include <string>

#include "base/run_log.h"
#include "engine/core/checkpoint.h"
#include "engine/core/outcomes.h"

namespace vxmr::engine {
namespace {

struct Watch {
  std::mutex mu;
  PlayerDetector detector{0};  // idle 0: watching nothing
};
Watch& watch() {
  static auto* w = new Watch;  // never destroyed: a hook may fire during exit
  return *w;
}

// Rounded to the nearest second: 1499 gives "1 s", 1500 gives "2 s".
std::string seconds(std::int64_t ms) { return std::to_string((ms + 500) / 1000) + " s"; }

const char* what_took(const InputEvent& e) {
  switch (e.kind) {
    case InputEvent::Kind::kMove: return "moved the mouse over the game";
    case InputEvent::Kind::kButton: return "pressed a mouse button over the game";
    case InputEvent::Kind::kWheel: return "turned the mouse wheel over the game";
    case InputEvent::Kind::kKey: return "pressed a key in the game's browser";
  }
  // Only for a kind outside the four listed.
  return "";
}

// With the watch's lock held.
void took_over(const InputEvent& e, std::int64_t idle_ms) {
  pause_every_worker(PauseReason::kPlayer);
  run_log(std::string("player: ") + what_took(e) + "; every routine paused until the player leaves the game alone for " +
          seconds(idle_ms));
}

void went_on(std::int64_t since_ms, std::int64_t now_ms, const std::string& why) {
  count_handover(std::uint64_t(now_ms - since_ms));
  lift_from_every_worker(PauseReason::kPlayer);
  run_log("player: " + why + " after " + seconds(now_ms - since_ms) + " of the player's");
}

// With the watch's lock held.
void tick_locked(Watch& w, std::int64_t now_ms) {
  // Read before on_time, which clears it; the handover length needs it.
  const auto since = w.detector.took_over_at();
  if (w.detector.on_time(now_ms) == PlayerDetector::Change::kWentOn)
    went_on(*since, now_ms, "left the game alone for " + seconds(w.detector.idle_ms()) + ", the routines go on");
}

}  // namespace

std::int64_t player_watch_now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void begin_player_watch(std::chrono::milliseconds idle) {
  {
    std::lock_guard lock(watch().mu);
    watch().detector = PlayerDetector(idle.count());
  }
  if (idle.count() > 0) begin_input_hooks();
}

bool player_watch_on() {
  std::lock_guard lock(watch().mu);
  return watch().detector.idle_ms() > 0;
}

void end_player_watch() {
  end_input_hooks();
  Watch& w = watch();
  std::lock_guard lock(w.mu);
  if (const auto since = w.detector.took_over_at())
    went_on(*since, player_watch_now_ms(), "the tasks stopped while the player had the game");
  w.detector = PlayerDetector(0);
}

void player_input(const InputEvent& e) {
  Watch& w = watch();
  std::lock_guard lock(w.mu);
  // A spell that ran out before this event is closed first, so the same event can begin a new
  // takeover.
  tick_locked(w, e.at_ms);
  if (w.detector.on_input(e) == PlayerDetector::Change::kTookOver) took_over(e, w.detector.idle_ms());
}

void player_watch_tick(std::int64_t now_ms) {
  Watch& w = watch();
  std::lock_guard lock(w.mu);
  tick_locked(w, now_ms);
}

std::optional<std::int64_t> player_watch_deadline() {
  std::lock_guard lock(watch().mu);
  return watch().detector.goes_on_at();
}

void note_own_cursor_move(int x, int y) {
  std::lock_guard lock(watch().mu);
  watch().detector.own_cursor_move(x, y, player_watch_now_ms());
}

bool player_hand_idle() {
  std::lock_guard lock(watch().mu);
  return watch().detector.hand_idle(player_watch_now_ms());
}

std::optional<PlayerStatus> player_status() {
  const auto at = player_watch_deadline();
  if (!at) return std::nullopt;
  // The steady-clock deadline becomes wall-clock time by adding what is left to now: deadline
  // 50000 at now 47000 gives 3 s from now.
  const auto left = std::chrono::milliseconds(*at - player_watch_now_ms());
  return PlayerStatus{std::chrono::system_clock::now() + left};
}

}  // namespace vxmr::engine
