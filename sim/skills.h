// Skills and the become-stronger panel. The "变强" button is always in the
// bottom bar and opens the panel: its heading "技能" (9b7d44) with the close
// button to the right in the title bar, and, while upgrades are available,
// the green hint "推荐升级". Clicking the hint lists the skills with an
// upgrade button "升级" (9b7d44) on every skill that has an upgrade pending,
// top to bottom, 36 px apart. Each upgrade click raises that skill by one
// level. Upgrades add up: a batch that falls due while others are still
// pending joins them.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "sim/flow.h"
#include "sim/part.h"
#include "sim/ui.h"

namespace vxmr::sim {

class Skills : public Part {
 public:
  explicit Skills(std::vector<SkillPlan> plans);

  int pending() const;
  Owner owner() const override { return Owner::Skills; }
  std::optional<Ms> next_due() const override;
  void tick(const Context& ctx) override;
  void collect(Ui& ui, const Context& ctx) const override;
  void on_click(int code, const Context& ctx) override;

 private:
  struct Skill {
    const char* name;
    int level;
    int pending;
  };

  std::vector<SkillPlan> plans_;
  Agenda agenda_;
  std::array<Skill, 5> skills_;
  std::size_t deal_ = 0;  // next skill to receive an upgrade
  bool open_ = false;
  bool list_ = false;
};

}  // namespace vxmr::sim
