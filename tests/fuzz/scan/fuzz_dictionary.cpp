// Dictionary loader: any text gives a dictionary (and reasons) or a refusal;
// what it loads formats back to the same entries.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "scan/dictionary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vxmr::scan;
  const DictionaryLoad load = parse_dictionary(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!load.ok()) return 0;
  const DictionaryLoad again = parse_dictionary(format_dictionary(load.dictionary));
  if (!again.ok() || !again.skipped.empty() || again.dictionary.size() != load.dictionary.size()) std::abort();
  for (const Glyph& g : load.dictionary.entries()) {
    const Glyph* h = again.dictionary.find(g.name);
    if (!h || h->ink != g.ink || h->edge != g.edge || h->version != g.version || h->width != g.width ||
        h->height != g.height)
      std::abort();
  }
  return 0;
}
