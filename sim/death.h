// Death and revival. At each planned time the character dies: the revive
// dialog with "回城复活" shows and every other click is refused until it is
// pressed.
#pragma once

#include <optional>
#include <vector>

#include "sim/flow.h"
#include "sim/ui.h"

namespace vxmr::sim {

class Death {
 public:
  explicit Death(const std::vector<Ms>& times);

  bool dead() const { return dead_; }
  std::optional<Ms> next_due() const;
  void tick(const Context& ctx);
  void collect(Ui& ui, const Context& ctx) const;
  void on_click(int code, const Context& ctx);

 private:
  std::vector<Ms> times_;
  std::size_t next_ = 0;
  bool dead_ = false;
};

}  // namespace vxmr::sim
