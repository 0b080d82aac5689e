// Safe points of the engine's worker threads.
//
// The task loop lets one routine act at a time and pauses the others; a stop
// ends them all. Neither happens at an arbitrary instruction: a thread that
// is frozen inside a capture, or while it holds a lock (the heap's, the
// loader's, a cache's), wedges every other thread that needs the same lock.
// So every search, click, cursor move and sleep of a worker first passes a
// checkpoint: a paused worker waits there, making no search or click until
// it is activated again, and then goes on exactly where it was; a stopped
// worker leaves its routine from there (RoutineStopped unwinds to the thread
// entry; routines hold nothing that needs cleaning up).
//
// A worker is paused for reasons, and waits while any of them holds: the task
// loop's turn is one worker's own; the player's hand on the game pauses every
// worker at once, also those made meanwhile; the game's recovery pauses the
// routines, not the task loop that runs it. Each reason is lifted on its own,
// so the player going idle does not start a routine the task loop or a
// recovery has paused, nor the reverse.
//
// Threads without a gate (the user-interface thread) pass every checkpoint.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace vxmr::engine {

// Thrown by a checkpoint of a stopped worker; caught by its thread entry.
struct RoutineStopped {};

// Why a worker waits at its checkpoints; a set of them as bits.
enum class PauseReason : unsigned {
  kTurn = 1,      // the task loop lets another routine act (this worker's own)
  kPlayer = 2,    // the player has the game (every worker)
  kRecovery = 4,  // the game is being brought back (the routines)
};

class Gate {
 public:
  // Starts paused for the reasons every worker is paused for now.
  Gate();
  ~Gate();
  Gate(const Gate&) = delete;
  Gate& operator=(const Gate&) = delete;

  // Blocks while paused; throws RoutineStopped once stopped.
  void checkpoint();
  // Waits until the deadline, waking at once on stop; passes checkpoints
  // before and after. A pause during the wait does not stretch it: as with a
  // suspended sleep, the time runs on and the worker waits at the checkpoint
  // after it.
  void sleep_until(std::chrono::steady_clock::time_point deadline);

  // A paused worker stays paused however often it is paused for one reason,
  // and goes on once every reason is lifted.
  void pause(PauseReason why);
  void lift(PauseReason why);
  // The task loop's two moves.
  void pause() { pause(PauseReason::kTurn); }
  void activate() { lift(PauseReason::kTurn); }
  void stop();

  // While held (the calls nest), a pause for the turn waits for the release:
  // the worker goes on through its checkpoints and waits at the first one
  // after the release instead. A stop is not held off, and neither are the
  // player's hand and a recovery: they come before any pass.
  void hold_pauses();
  void release_pauses();

  // Paused for any reason, or for this one.
  bool paused() const;
  bool paused(PauseReason why) const;
  bool stopped() const;
  // How often this worker has waited at a checkpoint.
  std::uint64_t waits() const;
  // Whether the worker waits at a checkpoint now (paused, held there).
  bool waiting() const;

 private:
  mutable std::mutex mu_;
  std::condition_variable cv_;
  bool blocked() const;  // with mu_ held

  unsigned reasons_ = 0;
  bool stopped_ = false;
  int pause_holds_ = 0;
  std::uint64_t waits_ = 0;
  bool waiting_ = false;
};

// Every worker, now and made later, is paused for `why` until it is lifted:
// the reasons that concern the game as a whole. Gates register themselves.
void pause_every_worker(PauseReason why);
void lift_from_every_worker(PauseReason why);
bool every_worker_paused(PauseReason why);

// The gate of the calling thread (null: none).
Gate* current_gate();
// Installs a gate for the calling thread for the lifetime of the object.
class GateScope {
 public:
  explicit GateScope(Gate* g);
  ~GateScope();
  GateScope(const GateScope&) = delete;
  GateScope& operator=(const GateScope&) = delete;

 private:
  Gate* previous_;
};

// The calling thread's checkpoint (nothing for threads without a gate).
void checkpoint();

// How often any worker has gone on after waiting at a checkpoint: the screen
// a worker comes back to may differ from anything seen before its pause.
std::uint64_t resumes();

}  // namespace vxmr::engine
