#include "engine/screen/player_watch.h"

namespace vxmr::engine {

// Natively no system input reaches the watch: tests feed it by hand.
void begin_input_hooks() {}
void end_input_hooks() {}

}  // namespace vxmr::engine
