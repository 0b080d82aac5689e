#include "engine/task_loop.h"

#include <string>

#include "engine/binding.h"
#include "engine/clock.h"
#include "engine/game_ops.h"

namespace vxmr::engine {
namespace {

constexpr std::string_view kTreasureCue = "guanghangongxunbaokaiqi.bmp|tuichubaozang.bmp";
constexpr std::string_view kMarkerColour = "ff8888-000000";

}  // namespace

std::optional<Routine> choose_routine(const Cues& c, const Options& o, const Finished& f) {
  if (c.treasure && o.treasure && !f.treasure) return Routine::kTreasureHunt;
  if (c.daily && o.daily && !f.daily) return Routine::kDailyQuest;
  if (c.main_quest && o.main_quest && !f.main_quest) return Routine::kMainQuest;
  return std::nullopt;
}

void task_loop(TaskThreads& threads) {
  refresh_game_size();
  const bool plain = plain_image_set();
  const std::string treasure_cue = in_image_set(kTreasureCue, plain);
  const std::string_view daily_marker = in_text_set("日", "日xp", plain);
  const std::string_view main_marker = in_text_set("主", "主xp", plain);

  for (int cycle = 1; cycle <= kTaskLoopCycles; ++cycle) {
    Cues cues;
    cues.treasure = found(find_image_in(full_region(), treasure_cue, ""));
    cues.daily = found(find_text_in(quest_tracker_region(), daily_marker, kMarkerColour));
    cues.main_quest = found(find_text_in(quest_tracker_region(), main_marker, kMarkerColour));
    Options options;
    options.treasure = task_chosen(TaskChoice::kTreasureHunt);
    options.daily = task_chosen(TaskChoice::kDailyQuest);
    options.main_quest = task_chosen(TaskChoice::kMainQuest);
    const Finished finished{threads.finished(Routine::kTreasureHunt), threads.finished(Routine::kDailyQuest),
                            threads.finished(Routine::kMainQuest)};
    if (auto r = choose_routine(cues, options, finished)) {
      threads.activate(*r);
    } else {
      // Nothing on screen calls for a routine. If the one the others were
      // paused for is over, they play again: a quest that needs its button
      // pressed before its marker shows would otherwise wait for good.
      threads.release_if_active_finished();
    }
    pause_ms(kTaskLoopPauseMs);
  }
}

}  // namespace vxmr::engine
