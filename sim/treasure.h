// The treasure-hunt event. At its time a banner ("广寒宫寻宝开启") shows with
// its close button at the top right and the large join button below; the
// large join button registers the player, which puts the treasure-hunt icon
// in the activity bar. While the real pointer rests on the icon (hover time),
// a small panel opens under it with the join button; that button takes the
// player into the treasure area, where the ore list replaces the quest
// tracker and the "leave" button shows. Each click on an ore name digs once
// (dig time, clicks during a dig are ignored); the fifth finished dig
// gathers the ore, which frees its place until a new ore grows there, and
// (with claim on) shows a "claim now" pop-up. With enough ore the completion
// text "二十二十" shows in white under the list. Leaving ends the visit; the
// banner stays until its close button is clicked.
//
// One hunt at a time: an opening that falls due while a hunt is under way
// waits until that hunt is over, then opens (treasure_open gives the time it
// was due). A line has at most one opening waiting or under way: a repeat
// that falls due meanwhile is skipped and logged, so that a hunt left undone
// all day does not leave a pile of openings behind it.
#pragma once

#include <array>
#include <deque>
#include <optional>
#include <vector>

#include "sim/flow.h"
#include "sim/part.h"
#include "sim/rng.h"
#include "sim/ui.h"

namespace vxmr::sim {

struct OreKind {
  const char* name;
  scan::Argb colour;
};
// Bronze, gold, crystal, blue crystal, flame stone, ruby: the order in which
// the assistant cycles through them.
extern const std::array<OreKind, 6> kOreKinds;
constexpr int kDigsPerOre = 5;

class Treasure : public Part {
 public:
  explicit Treasure(const Scenario& scenario);

  bool in_area() const { return in_area_; }
  Owner owner() const override { return Owner::Treasure; }
  std::optional<Ms> next_due() const override;
  void tick(const Context& ctx) override;
  void collect(Ui& ui, const Context& ctx) const override;
  void on_click(int code, const Context& ctx) override;
  // The real pointer; nullopt when it is outside the game area.
  void on_hover(std::optional<Point> pointer, const Context& ctx);

 private:
  static constexpr int kSlots = 4;
  struct Ore {
    int kind = 0;
    int digs = 0;
  };

  bool active() const;
  bool icon_shown() const { return registered_ && !in_area_ && !done_; }
  Rect icon(const Context& ctx) const;
  Rect join_panel(const Context& ctx) const;
  void fall_due(const Occurrence& o, const Context& ctx);
  void open(const Occurrence& o, const Context& ctx);
  void update_hover(const Context& ctx);
  void close_join_panel(const Context& ctx);
  int next_kind();
  Event hunt_event(std::string name) const { return ev(std::move(name)).with("id", id_); }

  std::vector<TreasurePlan> plans_;
  Agenda agenda_;
  std::deque<Occurrence> waiting_;  // due, in the order they fell due
  bool random_order_;
  Rng rng_;
  Ms hover_ms_;
  int kind_counter_ = 0;

  // The current hunt.
  int id_ = 0;
  std::size_t line_index_ = 0;  // the plan it was opened for
  TreasurePlan plan_;
  bool banner_ = false;
  bool registered_ = false;
  bool in_area_ = false;
  bool complete_ = false;
  bool done_ = false;
  bool claim_popup_ = false;
  int gathered_ = 0;
  std::array<std::optional<Ore>, kSlots> slots_{};
  std::array<std::optional<Ms>, kSlots> respawn_at_{};
  std::optional<Ms> dig_until_;
  int dig_slot_ = 0;

  std::optional<Point> pointer_;
  std::optional<Ms> hover_since_;
  bool join_panel_ = false;
};

}  // namespace vxmr::sim
