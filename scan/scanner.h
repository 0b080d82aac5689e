// The portable core of the automation plug-in: the resource folder, the
// dictionary slots, the reference-image cache, and the two searches by name.
// The Windows side captures the bound window into a frame and calls these.
//
// Thread safety: every method may be called from any number of threads at
// once. Settings (folder, dictionaries) are swapped as immutable shared
// snapshots under a short lock; searches run on their snapshot without any
// lock, so a search that takes long blocks nobody.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "scan/dictionary.h"
#include "scan/image.h"
#include "scan/search_types.h"
#include "scan/template_cache.h"

namespace vxmr::scan {

class Scanner {
 public:
  static constexpr int kDictionarySlots = 10;

  explicit Scanner(std::chrono::milliseconds recheck = TemplateCache::kDefaultRecheck) : cache_(recheck) {}

  // Folder that file lists are relative to (UTF-8).
  void set_resource_path(std::string_view folder);
  std::filesystem::path resource_path() const;

  // Loads a dictionary file (UTF-8 path) into a slot; the slot keeps its old
  // dictionary when the file is refused. Returns the load report.
  DictionaryLoad load_dictionary(int slot, std::string_view file);
  // Selects the slot find_text uses (0 until changed).
  void use_dictionary(int slot);
  std::shared_ptr<const Dictionary> dictionary(int slot) const;

  // file_list: one name or several joined by '|', relative to the resource
  // folder; see image_search.h for the rest.
  FindResult find_image(const ImageView& frame, const Region& region, std::string_view file_list,
                        std::string_view delta_colour, double similarity, int direction = 0);
  // See text_search.h.
  FindResult find_text(const ImageView& frame, const Region& region, std::string_view text,
                       std::string_view colour_text, double similarity);

  // The generation of the reference images a search of file_list would use
  // now, each file looked at as a search would (a file replaced on disk is
  // noticed within the recheck interval): a remembered answer of that search
  // stands only while this is unchanged.
  std::uint64_t references_version(std::string_view file_list);

  TemplateCache& cache() { return cache_; }

 private:
  mutable std::mutex mu_;  // guards the three fields below, never held across a search
  std::shared_ptr<const std::filesystem::path> folder_ = std::make_shared<std::filesystem::path>();
  std::array<std::shared_ptr<const Dictionary>, kDictionarySlots> dictionaries_{};
  int current_slot_ = 0;
  TemplateCache cache_;
};

// Splits a '|'-joined list; empty pieces are kept (they never match) so that
// indices stay the positions in the list.
std::vector<std::string_view> split_file_list(std::string_view list);

}  // namespace vxmr::scan
