// The searches by name: the resource folder, the dictionary, the
// reference-image cache, and an image or text search over a frame the caller
// captured (the engine's game view, the tool).
//
// Thread safety: every method may be called from any number of threads at
// once. Settings (folder, dictionary) are swapped as immutable shared
// snapshots under a short lock; searches run on their snapshot without any
// lock, so a search that takes long blocks nobody.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "scan/colour_text.h"
#include "scan/dictionary.h"
#include "scan/image.h"
#include "scan/search_types.h"
#include "scan/template_cache.h"

namespace vxmr::scan {

class Scanner {
 public:
  explicit Scanner(std::chrono::milliseconds recheck = TemplateCache::kDefaultRecheck) : cache_(recheck) {}

  // Folder that file lists are relative to (UTF-8).
  void set_resource_path(std::string_view folder);
  std::filesystem::path resource_path() const;

  // Loads the dictionary file (UTF-8 path) that find_text uses; the old one
  // stays when the file is refused. Returns the load report.
  DictionaryLoad load_dictionary(std::string_view file);
  std::shared_ptr<const Dictionary> dictionary() const;

  // files: names relative to the resource folder, the first found wins; see
  // image_search.h for the rest.
  // `spread`: of a frame brought back from another scale (docs/zoom.md).
  FindResult find_image(const ImageView& frame, const Region& region, std::span<const std::string> files,
                        const std::optional<ColourTarget>& delta_colour, double similarity,
                        const Spread& spread = {});
  // See text_search.h.
  FindResult find_text(const ImageView& frame, const Region& region, std::string_view text,
                       const ColourTarget& colour, double similarity, const Spread& spread = {});

  // The same in the component's text forms: file_list one name or several
  // joined by '|'; delta colour "" or "RRGGBB-DDDDDD", colour
  // "RRGGBB-DDDDDD" (a malformed colour finds nothing).
  FindResult find_image(const ImageView& frame, const Region& region, std::string_view file_list,
                        std::string_view delta_colour, double similarity);
  FindResult find_text(const ImageView& frame, const Region& region, std::string_view text,
                       std::string_view colour_text, double similarity);

  // The generation of the reference images a search of `files` would use
  // now, each file looked at as a search would (a file replaced on disk is
  // noticed within the recheck interval): a remembered answer of that search
  // stands only while this is unchanged.
  std::uint64_t references_version(std::span<const std::string> files);

  TemplateCache& cache() { return cache_; }

 private:
  mutable std::mutex mu_;  // guards the two fields below, never held across a search
  std::shared_ptr<const std::filesystem::path> folder_ = std::make_shared<std::filesystem::path>();
  std::shared_ptr<const Dictionary> dictionary_;
  TemplateCache cache_;
};

// Splits a '|'-joined list; empty pieces are kept (they never match) so that
// indices stay the positions in the list. The one reader of such lists: the
// engine holds its lists as arrays.
std::vector<std::string_view> split_file_list(std::string_view list);

}  // namespace vxmr::scan
