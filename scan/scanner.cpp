#include "scan/scanner.h"

#include "base/file_path.h"
#include "scan/image_search.h"
#include "scan/text_search.h"

namespace vxmr::scan {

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
  auto p = std::make_shared<const std::filesystem::path>(utf8_path(folder));
  std::lock_guard<std::mutex> lk(mu_);
  folder_ = std::move(p);
}

std::filesystem::path Scanner::resource_path() const {
  std::lock_guard<std::mutex> lk(mu_);
  return *folder_;
}

DictionaryLoad Scanner::load_dictionary(int slot, std::string_view file) {
  DictionaryLoad load = load_dictionary_file(utf8_path(file));
  if (slot < 0 || slot >= kDictionarySlots) {
    load.error = "dictionary slot out of range";
    return load;
  }
  if (!load.ok()) return load;
  auto d = std::make_shared<const Dictionary>(load.dictionary);
  std::lock_guard<std::mutex> lk(mu_);
  dictionaries_[std::size_t(slot)] = std::move(d);
  return load;
}

void Scanner::use_dictionary(int slot) {
  if (slot < 0 || slot >= kDictionarySlots) return;
  std::lock_guard<std::mutex> lk(mu_);
  current_slot_ = slot;
}

std::shared_ptr<const Dictionary> Scanner::dictionary(int slot) const {
  if (slot < 0 || slot >= kDictionarySlots) return nullptr;
  std::lock_guard<std::mutex> lk(mu_);
  return dictionaries_[std::size_t(slot)];
}

FindResult Scanner::find_image(const ImageView& frame, const Region& region, std::string_view file_list,
                               std::string_view delta_colour, double similarity, int direction) {
  std::shared_ptr<const std::filesystem::path> folder;
  {
    std::lock_guard<std::mutex> lk(mu_);
    folder = folder_;
  }
  const auto names = split_file_list(file_list);
  std::vector<std::shared_ptr<const PreparedImage>> held;  // keeps the images alive for the search
  std::vector<const PreparedImage*> list;
  held.reserve(names.size());
  for (auto name : names) {
    held.push_back(cache_.get(*folder, name));
    list.push_back(held.back().get());
  }
  return scan::find_image(frame, region, list, delta_colour, similarity, direction);
}

std::uint64_t Scanner::references_version(std::string_view file_list) {
  std::shared_ptr<const std::filesystem::path> folder;
  {
    std::lock_guard<std::mutex> lk(mu_);
    folder = folder_;
  }
  for (auto name : split_file_list(file_list)) cache_.get(*folder, name);
  return cache_.generation();
}

FindResult Scanner::find_text(const ImageView& frame, const Region& region, std::string_view text,
                              std::string_view colour_text, double similarity) {
  std::shared_ptr<const Dictionary> dict;
  {
    std::lock_guard<std::mutex> lk(mu_);
    dict = dictionaries_[std::size_t(current_slot_)];
  }
  if (!dict) return {};
  return scan::find_text(frame, region, *dict, text, colour_text, similarity);
}

}  // namespace vxmr::scan
