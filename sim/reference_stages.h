// Worlds driven into states that together show every element the assistant
// looks for: the frames the shipped reference images and dictionary entries
// are cut from, and that the tests search.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/world.h"

namespace vxmr::sim {

struct Stage {
  std::string label;
  std::vector<std::string> expect;  // element names that must be visible
  std::unique_ptr<World> world;
};

// settings: scenario settings lines put before each stage's happenings
// ("look xp\n", "placement random\nseed 7\n", ...). On a world that does not
// reach a stage as planned, *error says where; the stages made so far are
// returned.
std::vector<Stage> make_reference_stages(const std::string& settings, std::string* error = nullptr);

}  // namespace vxmr::sim
