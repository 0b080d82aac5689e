#include "scan/search_types.h"

namespace vxmr::scan {

std::string format_find_result(const FindResult& r) {
  if (!r.found()) return "-1|-1|-1";
  return std::to_string(r.index) + "|" + std::to_string(r.x) + "|" + std::to_string(r.y);
}

}  // namespace vxmr::scan
