// The engine bound to a practice game in process, as a start would leave it:
//
//   SimGame game("treasure at=0\n", 5);   // scenario text, Windows version code
//   game.run([] { engine::treasure_hunt(); });
//   game.trace() ...                         // searches, clicks, cursor, pauses
//
// It installs a SimPlatform over the world, a VirtualClock and the game view's
// search observer; configures the engine with the shipped reference data,
// the image set of the version code and task choices of its own (nothing
// ticked until set_choice), and runs the real binding sequence, so the
// game view searches the world's frames with the shipped BMPs and dictionary.
// Everything is put back when it goes.
//
// The scenario's look is chosen from the code (5: plain, otherwise xp) unless
// the text says it, and the ground stands still unless the text says
// otherwise: a scrolling ground changes every frame, so no search is
// answered from memory and an hour of world time takes minutes under the
// sanitizers. The end-to-end tests play the plain look's moving ground.
//
// A zoomed browser: `zoom 125` (or `zoom 150 sharp`) in the text shows the
// game zoomed, and a dpi other than 96 scales it further, as a browser on a
// scaled display does:
//
//   SimGame game("zoom 125\ndaily at=0 steps=shiyong\n", 5, source, 144);  // 187.5 %
//
// The engine then captures the zoomed picture and its clicks are mapped back
// to the game's pixels (sim().view()); the world's log keeps the game's own.
// The binding looks under the point (500, 500): below about 77 % the default
// 1000 x 650 game no longer covers it, so give such a zoom a larger `size`.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/screen/binding.h"
#include "engine/core/checkpoint.h"
#include "engine/core/engine_config.h"
#include "engine/tasks/roster.h"
#include "engine/routines/routines.h"
#include "engine/routines/upkeep.h"
#include "engine/screen/game_view.h"
#include "engine/tasks/session_check.h"
#include "engine/routines/upkeep.h"
#include "sim/scenario.h"
#include "tests/support/fake_platform.h"
#include "tests/support/sim_platform.h"
#include "tests/support/virtual_clock.h"

namespace vxmr::testing {

class SimGame {
 public:
  // source_dir: the shipped reference folder (BMPs and text_lib.txt).
  // before_binding: set up the platform before the assistant binds.
  SimGame(const std::string& scenario_text, int os_code, const std::filesystem::path& source_dir,
          int dpi = sim::kUnscaledDpi, const std::function<void(SimPlatform&)>& before_binding = {})
      : previous_config_(engine::current_config()), choices_(std::make_shared<Choices>()) {
    std::string text = scenario_text;
    if (text.find("look ") == std::string::npos)
      text = std::string("look ") + (os_code == 5 ? "plain" : "xp") + "\n" + text;
    if (text.find("world ") == std::string::npos) text = "world still\n" + text;
    std::string error;
    auto sc = sim::parse_scenario(text, &error);
    EXPECT_TRUE(sc.has_value()) << error;
    sim_ = std::make_unique<SimPlatform>(sc.value_or(sim::Scenario{}), dpi);
    clock_ = std::make_unique<VirtualClock>(*sim_);

    engine::EngineConfig config;
    config.resource_dir = std::filesystem::absolute(source_dir);
    config.plain_image_set = engine::uses_plain_set(os_code);
    config.ticked = [choices = choices_](std::string_view tick) { return choices->get(tick); };
    config.click_guard = engine::refused_by_the_game;
    engine::set_current_config(std::move(config));

    platform_scope_ = std::make_unique<ScopedPlatform>(sim_.get());
    clock_scope_ = std::make_unique<ScopedClock>(clock_.get());
    previous_observer_ = engine::game_view().set_search_observer(sim_.get());

    engine::forget_what_was_left_open();  // a new game has nothing open
    engine::set_treasure_visit_unplayed(false);  // nor a visit of an earlier one
    if (before_binding) before_binding(*sim_);
    engine::run_binding_sequence(*engine::current_config());
    EXPECT_EQ(engine::game_view().window(), SimPlatform::kGame);
    sim_->clear_trace();  // the binding's cursor moves are not the routine's
  }

  ~SimGame() {
    engine::game_view().set_search_observer(previous_observer_);
    engine::game_view().unbind();
    clock_scope_.reset();
    platform_scope_.reset();
    engine::set_current_config(*previous_config_);
  }

  SimGame(const SimGame&) = delete;
  SimGame& operator=(const SimGame&) = delete;

  SimPlatform& sim() { return *sim_; }
  VirtualClock& clock() { return *clock_; }
  std::vector<Step> trace() { return sim_->trace(); }
  // The player ticks or unticks a task box (by its settings key, or the
  // routine's); the engine sees it at its next question.
  void set_choice(std::string_view tick, bool on) { choices_->set(tick, on); }
  void set_choice(engine::Routine routine, bool on) { set_choice(engine::roster_row(routine).tick, on); }

  // Runs a routine on this thread; true when the clock (budget, stop_when)
  // ended it rather than the routine returning.
  template <class F>
  bool run(F&& routine) {
    try {
      routine();
    } catch (const engine::RoutineStopped&) {
      return true;
    }
    return false;
  }

  // Runs a routine until `budget` ms of world time have gone by in its pauses.
  template <class F>
  bool run_for(sim::Ms budget, F&& routine) {
    clock_->set_budget(budget);
    const bool stopped = run(routine);
    clock_->set_budget(VirtualClock::kNoBudget);
    return stopped;
  }

 private:
  // Asked from the engine's threads while the test sets them.
  class Choices {
   public:
    bool get(std::string_view tick) {
      std::lock_guard lock(mu_);
      return on_[std::string(tick)];
    }
    void set(std::string_view tick, bool on) {
      std::lock_guard lock(mu_);
      on_[std::string(tick)] = on;
    }

   private:
    std::mutex mu_;
    std::map<std::string, bool> on_;
  };

  std::shared_ptr<const engine::EngineConfig> previous_config_;
  std::shared_ptr<Choices> choices_;
  std::unique_ptr<SimPlatform> sim_;
  std::unique_ptr<VirtualClock> clock_;
  std::unique_ptr<ScopedPlatform> platform_scope_;
  std::unique_ptr<ScopedClock> clock_scope_;
  engine::SearchObserver* previous_observer_ = nullptr;
};

}  // namespace vxmr::testing
