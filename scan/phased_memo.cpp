#include "scan/phased_memo.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "scan/phases.h"

namespace vxmr::scan {
namespace {

struct Kept {
  std::shared_ptr<const Phases> phases;  // held, so that its address is not another's
  double blend = 0;
  bool in_line = false;
  std::string name;
  int width = 0, height = 0, version = 0;
  std::vector<std::uint8_t> ink, edge;
  std::shared_ptr<const PhasedPatterns> patterns;
  std::uint64_t used = 0;

  bool is(const Glyph& g, const Phases* p, double b, bool line) const {
    return phases.get() == p && blend == b && in_line == line && width == g.width && height == g.height &&
           version == g.version && name == g.name && ink == g.ink && edge == g.edge;
  }
};

struct Memo {
  std::mutex mu;
  std::vector<Kept> kept;
  std::uint64_t uses = 0;
};

Memo& memo() {
  static auto* m = new Memo;  // never destroyed: a worker may search while the process exits
  return *m;
}

}  // namespace

std::shared_ptr<const PhasedPatterns> kept_phased_glyph(const Glyph& glyph, const std::shared_ptr<const Phases>& phases,
                                                        double blend, bool in_line) {
  Memo& m = memo();
  {
    std::lock_guard lock(m.mu);
    for (Kept& k : m.kept)
      if (k.is(glyph, phases.get(), blend, in_line)) {
        k.used = ++m.uses;
        return k.patterns;
      }
  }
  // Made outside the lock: two threads may make the same patterns at once,
  // and one of them is kept.
  auto made = std::make_shared<const PhasedPatterns>(phased_glyph(glyph, *phases, blend, in_line));
  std::lock_guard lock(m.mu);
  if (m.kept.size() >= kMostKeptGlyphs) {
    const auto oldest =
        std::min_element(m.kept.begin(), m.kept.end(), [](const Kept& a, const Kept& b) { return a.used < b.used; });
    m.kept.erase(oldest);
  }
  m.kept.push_back({phases, blend, in_line, glyph.name, glyph.width, glyph.height, glyph.version, glyph.ink, glyph.edge,
                    made, ++m.uses});
  return made;
}

}  // namespace vxmr::scan
