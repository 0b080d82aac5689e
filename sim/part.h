// One part of the game's own behaviour (quests, treasure hunt, skills,
// potions, death): what it plans, what it draws and what it does with a
// click on what it drew. The world holds its parts in one list, in the order
// they are drawn (the first lowest); it runs their ticks from the top down,
// so a part drawn over another settles first, and hands each click to the
// part that owns what was hit.
#pragma once

#include <optional>

#include "sim/flow.h"
#include "sim/ui.h"

namespace vxmr::sim {

class Part {
 public:
  virtual ~Part() = default;

  // Which clicks are this part's (Action::owner).
  virtual Owner owner() const = 0;
  // When something of this part falls due next, if anything does.
  virtual std::optional<Ms> next_due() const = 0;
  // Runs what is due at or before ctx.now.
  virtual void tick(const Context& ctx) = 0;
  // Its widgets of the current frame.
  virtual void collect(Ui& ui, const Context& ctx) const = 0;
  // A click on one of its widgets, with the widget's code.
  virtual void on_click(int code, const Context& ctx) = 0;
};

}  // namespace vxmr::sim
