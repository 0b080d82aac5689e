// When a routine gives up (ends without doing what it came for), the run log
// says what it did not see, and a picture of the frame it last looked at
// (the region searched, the best near miss and its similarity) is kept in
// vxmr-shots/ beside the program, so a player can see what the assistant saw.
// Pictures are bounded: at most one per kind of give-up per ten minutes, at
// most 50 files or 20 MiB in the folder (the oldest go first). A give-up that
// keeps coming back for an hour earns a tray balloon, at most once an hour
// per kind, for a player who looks at the screen rather than the log; a
// failed recovery, which ends the tasks, earns one at once.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/screen/game_screen.h"

namespace vxmr::engine {

enum class GiveUp {
  kStepNeverShown,    // a quest's step button never showed within the routine's bound
  kNoWayIn,           // the treasure visit found no way into the area
  kLeftIncomplete,    // the treasure visit left before the completion text showed
  kCloseUnconfirmed,  // a window's close the screen did not confirm
  kHintStillShowing,  // the skill pass ran out with the upgrade hint still showing
  kNoCues,            // the task loop saw none of its cues for a long time while tasks are ticked
  kRecoveryFailed     // the game's session broke and no step of the recovery brought it back: the tasks end
};
inline constexpr int kGiveUpKinds = int(GiveUp::kRecoveryFailed) + 1;

// The kind as a file name and the log say it ("no-way-in").
std::string_view give_up_name(GiveUp kind);

// Where the pictures go (vxmr-shots beside the program); none are kept
// while it is empty, as before the program sets it.
void set_give_up_pictures(std::filesystem::path folder);
// How a player is told of a give-up that keeps coming back, or that ended
// the tasks (a tray balloon, whose title the kind decides); called on the
// routine's thread, so it must only hand the text on.
void set_give_up_notice(std::function<void(GiveUp kind, const std::string& text)> notice);

// The calling routine gives up: `what` says what it did not see. Counted for
// the day's line; the run log tells it, with the picture's file when one is
// due (drawn and saved by the log's own thread, never on the clicking path).
void give_up(GiveUp kind, std::string_view what);
// The same where the search that did not find is not the routine's last
// (the picture shows this one, over the frame last looked at).
void give_up(GiveUp kind, std::string_view what, const ImageRef& missing);
// Forgets the pacing (tests, which restart the clock).
void reset_give_up_pacing();

inline constexpr std::int64_t kPictureEveryMs = 10 * 60 * 1000;
inline constexpr std::int64_t kBalloonAfterMs = 60 * 60 * 1000;
// A give-up that has not come back for this long starts a new run of repeats.
inline constexpr std::int64_t kRepeatGapMs = 30 * 60 * 1000;

// Decides, for each give-up as it happens (times in ms of one steady clock),
// whether it earns a picture and whether a balloon.
class GiveUpPacer {
 public:
  struct Decision {
    bool picture = false;
    bool balloon = false;
  };
  Decision on_give_up(GiveUp kind, std::int64_t now_ms);

 private:
  struct Kind {
    bool seen = false;
    std::int64_t last = 0, run_start = 0;
    bool pictured = false, ballooned = false;
    std::int64_t last_picture = 0, last_balloon = 0;
  };
  std::array<Kind, kGiveUpKinds> kinds_{};
};

inline constexpr std::size_t kPictureFiles = 50;
inline constexpr std::uintmax_t kPictureBytes = std::uintmax_t(20) << 20;

// "20261213-190512-no-way-in.png": sorted by name, the oldest first.
std::string picture_name(GiveUp kind, std::int64_t unix_seconds);
// Removes the oldest pictures (by name) until at most `max_files` files of
// at most `max_bytes` in all are left; files of other kinds are not touched.
void prune_pictures(const std::filesystem::path& folder, std::size_t max_files = kPictureFiles,
                    std::uintmax_t max_bytes = kPictureBytes);

}  // namespace vxmr::engine
