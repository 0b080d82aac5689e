// The engine bound to a practice game in process, as a start would leave it:
//
//   SimGame game("treasure at=0\n", 5);   // scenario text, os_version_code
//   game.run([] { engine::treasure_hunt(); });
//   game.trace() ...                         // searches, clicks, cursor, pauses
//
// It installs a SimPlatform over the world, a VirtualClock and the plugin's
// search observer; gives the program a folder of its own (settings file
// vxmr.ini, "source" pointing at the shipped reference data) and runs the
// real binding sequence, so the plugin searches the world's frames with the
// shipped BMPs and dictionary. Everything is put back when it goes.
//
// The scenario's look is chosen from the code (5: plain, otherwise xp) unless
// the text says it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "app/globals.h"
#include "app/settings.h"
#include "engine/binding.h"
#include "engine/checkpoint.h"
#include "engine/plugin.h"
#include "sim/scenario.h"
#include "tests/support/fake_platform.h"
#include "tests/support/sim_platform.h"
#include "tests/support/virtual_clock.h"

namespace vxmr::testing {

class SimGame {
 public:
  // source_dir: the shipped reference folder (BMPs and text_lib.txt).
  SimGame(const std::string& scenario_text, int os_code, const std::filesystem::path& source_dir)
      : previous_dir_(app::program_dir()), previous_os_(app::os_version_code.load()) {
    std::string text = scenario_text;
    if (text.find("look ") == std::string::npos)
      text = std::string("look ") + (os_code == 5 ? "plain" : "xp") + "\n" + text;
    std::string error;
    auto sc = sim::parse_scenario(text, &error);
    EXPECT_TRUE(sc.has_value()) << error;
    sim_ = std::make_unique<SimPlatform>(sc.value_or(sim::Scenario{}));
    clock_ = std::make_unique<VirtualClock>(*sim_);

    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("vxmr_sim_game_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    std::filesystem::create_directory_symlink(std::filesystem::absolute(source_dir), dir_ / "source");
    app::set_program_dir(dir_);
    app::os_version_code = os_code;

    platform_scope_ = std::make_unique<ScopedPlatform>(sim_.get());
    clock_scope_ = std::make_unique<ScopedClock>(clock_.get());
    previous_observer_ = engine::plugin().set_search_observer(sim_.get());

    engine::run_binding_sequence();
    EXPECT_EQ(engine::game_window.load(), SimPlatform::kGame);
    engine::refresh_game_size();
    sim_->clear_trace();  // the binding's cursor moves are not the routine's
  }

  ~SimGame() {
    engine::plugin().set_search_observer(previous_observer_);
    engine::plugin().unbind_window();
    clock_scope_.reset();
    platform_scope_.reset();
    engine::game_window = 0;
    engine::game_width = 0;
    engine::game_height = 0;
    app::os_version_code = previous_os_;
    app::set_program_dir(previous_dir_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  SimGame(const SimGame&) = delete;
  SimGame& operator=(const SimGame&) = delete;

  SimPlatform& sim() { return *sim_; }
  VirtualClock& clock() { return *clock_; }
  std::vector<Step> trace() { return sim_->trace(); }
  const std::filesystem::path& dir() const { return dir_; }

  void set_setting(std::string_view key, std::string_view value) { app::write_setting(key, value); }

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
  std::filesystem::path previous_dir_;
  int previous_os_;
  std::filesystem::path dir_;
  std::unique_ptr<SimPlatform> sim_;
  std::unique_ptr<VirtualClock> clock_;
  std::unique_ptr<ScopedPlatform> platform_scope_;
  std::unique_ptr<ScopedClock> clock_scope_;
  engine::SearchObserver* previous_observer_ = nullptr;
};

}  // namespace vxmr::testing
