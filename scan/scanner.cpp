/*
 * Each search copies the folder or dictionary pointer under mu_ and then works on that snapshot,
 * so a setting swapped mid-search counts only for later searches. The text-form overloads parse
 * the caller's strings and forward to the typed find_image and find_text, and references_version
 * touches each file through the cache before reading its generation.
 */
#include "scan/scanner.h"

#include "base/file_path.h"
#include "scan/image_search.h"
#include "scan/text_search.h"

namespace vxmr::scan {

// Returns views into `list`, valid only while its characters live. Example: "a||b" gives "a", "",
// "b"; "a|" gives "a", ""; an empty list gives no pieces rather than one empty piece.
std::vector<std::string_view> split_file_list(std::string_view list) {
  std::vector<std::string_view> out;
  if (list.empty()) return out;
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = list.find('|', start);
    out.push_back(list.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return out;
}

void Scanner::set_resource_path(std::string_view folder) {
  // The path is built before locking, so the lock covers only the pointer swap.
  auto p = std::make_shared<const std::filesystem::path>(utf8_path(folder));
  std::lock_guard<std::mutex> lk(mu_);
  folder_ = std::move(p);
}

std::filesystem::path Scanner::resource_path() const {
  std::lock_guard<std::mutex> lk(mu_);
  return *folder_;
}

DictionaryLoad Scanner::load_dictionary(std::string_view file) {
  DictionaryLoad load = load_dictionary_file(utf8_path(file));
  if (!load.ok()) return load;
  // The loaded dictionary becomes a new immutable snapshot; searches still holding the old one
  // keep it alive through their shared_ptr.
  auto d = std::make_shared<const Dictionary>(load.dictionary);
  std::lock_guard<std::mutex> lk(mu_);
  dictionary_ = std::move(d);
  return load;
}

std::shared_ptr<const Dictionary> Scanner::dictionary() const {
  std::lock_guard<std::mutex> lk(mu_);
  return dictionary_;
}

FindResult Scanner::find_image(const ImageView& frame, const Region& region, std::span<const std::string> files,
                               const std::optional<ColourTarget>& delta_colour, double similarity,
                               const Spread& spread) {
  std::shared_ptr<const std::filesystem::path> folder;
  {
    std::lock_guard<std::mutex> lk(mu_);
    // Only the pointer is copied under the lock; each set_resource_path makes a new path, so the
    // one pointed to never changes.
    folder = folder_;
  }
  std::vector<std::shared_ptr<const PreparedImage>> held;  // keeps the images alive for the search
  std::vector<const PreparedImage*> list;
  held.reserve(files.size());
  for (const std::string& name : files) {
    held.push_back(cache_.get(*folder, name));
    list.push_back(held.back().get());
  }
  return scan::find_image(frame, region, list, delta_colour, similarity, spread);
}

FindResult Scanner::find_text(const ImageView& frame, const Region& region, std::string_view text,
                              const ColourTarget& colour, double similarity, const Spread& spread) {
  const std::shared_ptr<const Dictionary> dict = dictionary();
  // Without a loaded dictionary the text search finds nothing.
  if (!dict) return {};
  return scan::find_text(frame, region, *dict, text, colour, similarity, spread);
}

FindResult Scanner::find_image(const ImageView& frame, const Region& region, std::string_view file_list,
                               std::string_view delta_colour, double similarity) {
  std::optional<ColourTarget> colour;
  // An empty delta colour means none; a non-empty one that fails to parse ends the search with
  // nothing found.
  if (!delta_colour.empty() && !(colour = parse_colour_text(delta_colour))) return {};
  std::vector<std::string> files;
  for (std::string_view name : split_file_list(file_list)) files.emplace_back(name);
  return find_image(frame, region, files, colour, similarity);
}

std::uint64_t Scanner::references_version(std::span<const std::string> files) {
  std::shared_ptr<const std::filesystem::path> folder;
  {
    std::lock_guard<std::mutex> lk(mu_);
    folder = folder_;
  }
  // The results are dropped: looking each file up lets the cache notice a replaced file, so the
  // generation read next reflects it.
  for (const std::string& name : files) cache_.get(*folder, name);
  return cache_.generation();
}

FindResult Scanner::find_text(const ImageView& frame, const Region& region, std::string_view text,
                              std::string_view colour_text, double similarity) {
  // Unlike the image form's delta colour, an empty or malformed colour is refused, since the typed
  // text search needs a colour.
  const auto colour = parse_colour_text(colour_text);
  if (!colour) return {};
  return find_text(frame, region, text, *colour, similarity);
}

}  // namespace vxmr::scan
