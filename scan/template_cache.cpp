/*
 * Serves prepared reference images from a table keyed by full path, under one mutex held only for
 * lookups and inserts. get checks that the name stays in the folder and returns an entry checked
 * within the recheck interval without touching the disk. An older entry is restated and kept if
 * its existence, size and mtime are unchanged; otherwise load reads and decodes the file outside
 * the lock, and the new entry is stored and the generation bumped. refused and clear read or reset
 * that table and the set of out-of-folder names.
 */
#include "scan/template_cache.h"


#include "base/file_path.h"
#include "base/run_log.h"
#include "scan/bmp.h"

namespace vxmr::scan {
namespace {

struct FileState {
  bool exists = false;
  std::uintmax_t size = 0;
  std::filesystem::file_time_type mtime{};
};

// Errors come back through the error_code rather than as exceptions, and any failure gives the
// default state with exists false.
FileState stat_file(const std::filesystem::path& p) {
  std::error_code ec;
  FileState s;
  s.size = std::filesystem::file_size(p, ec);
  if (ec) return {};
  s.mtime = std::filesystem::last_write_time(p, ec);
  if (ec) return {};
  s.exists = true;
  return s;
}

// A reference name stays inside its folder: no absolute path, no drive, no
// "..". The names come from the routines and the tool's command line; one
// that pointed elsewhere would read any file on the machine.
bool stays_inside(const std::filesystem::path& name) {
  // A drive or a leading separator would make folder / name discard the folder entirely.
  if (name.empty() || name.has_root_name() || name.has_root_directory()) return false;
  for (const auto& part : name)
    if (part == "..") return false;
  return true;
}

}  // namespace

TemplateCache::Entry TemplateCache::load(const std::filesystem::path& file) {
  Entry e;
  const FileState st = stat_file(file);
  e.exists = st.exists;
  e.size = st.size;
  e.mtime = st.mtime;
  // A missing file is also stamped, so repeated asks for it are answered from the table until the
  // interval passes.
  e.checked = Clock::now();
  if (!st.exists) return e;
  loads_.fetch_add(1, std::memory_order_relaxed);
  BmpDecode d = read_bmp_file(file);
  if (!d.ok()) {
    e.refusal = d.error;
    return e;
  }
  // The size check runs only after a successful decode; on refusal the image stays null.
  e.refusal = reference_size_refusal(d.image.width(), d.image.height());
  if (e.refusal.empty()) e.image = prepare_image(std::move(d.image));
  return e;
}

std::shared_ptr<const PreparedImage> TemplateCache::get(const std::filesystem::path& folder, std::string_view file_name) {
  if (file_name.empty()) return nullptr;
  const std::filesystem::path name = utf8_path(file_name);
  if (!stays_inside(name)) {
    std::lock_guard<std::mutex> lk(mu_);
    outside_.insert(std::string(file_name));
    return nullptr;
  }
  const std::filesystem::path file = folder / name;
  const Clock::time_point now = Clock::now();

  std::shared_ptr<const PreparedImage> cached;
  bool known = false;
  FileState seen;
  {
    std::lock_guard lk(mu_);
    auto it = table_.find(file);
    if (it != table_.end()) {
      // A fresh entry is returned as is, including a null one for a missing or refused file.
      if (now - it->second.checked < recheck_) return it->second.image;
      known = true;
      cached = it->second.image;
      seen = {it->second.exists, it->second.size, it->second.mtime};
    }
  }
  if (known) {
    const FileState st = stat_file(file);
    if (st.exists == seen.exists && st.size == seen.size && st.mtime == seen.mtime) {
      std::lock_guard lk(mu_);
      auto it = table_.find(file);
      // Only if no other thread replaced the entry meanwhile is its checked time renewed.
      if (it != table_.end() && it->second.image == cached) it->second.checked = now;
      return cached;
    }
  }
  // Loaded outside the lock: two threads may both load a new file once; the
  // later insert wins, and both results are equally good.
  Entry e = load(file);
  if (!e.exists) run_log("reference missing: " + utf8_of(file));
  if (!e.refusal.empty()) run_log("reference refused: " + utf8_of(file) + ": " + e.refusal);
  std::shared_ptr<const PreparedImage> image = e.image;
  std::lock_guard lk(mu_);
  table_[file] = std::move(e);
  // Bumped on every stored load, even when the decoded image turns out identical.
  generation_.fetch_add(1, std::memory_order_acq_rel);
  return image;
}

std::vector<std::string> TemplateCache::refused() {
  std::vector<std::string> out;
  std::lock_guard<std::mutex> lk(mu_);
  for (const auto& [file, e] : table_)
    if (!e.refusal.empty()) out.push_back(utf8_of(file) + ": " + e.refusal);
  for (const std::string& name : outside_) out.push_back(name + ": names a file outside the reference folder");
  return out;
}

void TemplateCache::clear() {
  std::lock_guard<std::mutex> lk(mu_);
  table_.clear();
  outside_.clear();
  // Clearing bumps the generation too, since every earlier answer may now differ.
  generation_.fetch_add(1, std::memory_order_acq_rel);
}

}  // namespace vxmr::scan
