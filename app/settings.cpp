#include "app/settings.h"

#include <climits>
#include <optional>
#include <shared_mutex>
#include <system_error>

#include "base/run_log.h"
#include "app/globals.h"
#include "app/profile.h"
#include "base/file_write.h"
#include "base/shared_read.h"
#include "base/text_codec.h"

namespace vxmr::app {
namespace {

namespace fs = std::filesystem;

// A settings file holds a handful of short lines; anything this large is not
// ours, and reading it whole would only waste memory.
constexpr std::uintmax_t kMaxSettingsFileBytes = 1 << 20;

constexpr std::string_view kUtf8Signature = "\xEF\xBB\xBF";

enum class Encoding { kCp936, kUtf8, kForeign };

Encoding encoding_of(std::string_view file) {
  if (file.substr(0, 3) == kUtf8Signature) return Encoding::kUtf8;
  if (file.size() >= 2 && ((file[0] == '\xFF' && file[1] == '\xFE') || (file[0] == '\xFE' && file[1] == '\xFF'))) {
    return Encoding::kForeign;  // UTF-16: never written by this program
  }
  return Encoding::kCp936;
}

profile::Bytes profile_bytes(Encoding enc) {
  return enc == Encoding::kUtf8 ? profile::Bytes::kUtf8 : profile::Bytes::kCp936;
}

std::optional<std::string> encode(std::string_view utf8, Encoding enc) {
  if (enc == Encoding::kUtf8) return std::string(utf8);
  return utf8_to_cp936(utf8);
}

std::optional<std::string> decode(std::string_view text, Encoding enc) {
  if (enc == Encoding::kUtf8) return std::string(text);
  return cp936_to_utf8(text);
}

// Windows refuses to rename over a file that is open, even where the opener
// allows deleting it; such a hold lasts as long as a read. Our own readers
// (the task loop and the routines read the settings all day) therefore never
// read while a write renames: they share this lock, the rename takes it
// alone (replace_file_whole). Another process (an editor) may still hold the
// file for a moment, so the rename is tried again for a while before the write
// is given up; a reader meanwhile sees the old file whole.
std::shared_mutex& file_lock() {
  static auto* lock = new std::shared_mutex;  // never destroyed: workers may read during exit
  return *lock;
}

// The file's bytes; "" when it does not exist; nothing when it exists but
// cannot be read.
std::optional<std::string> load(const fs::path& path) {
  std::shared_lock shared(file_lock());
  std::error_code ec;
  auto status = fs::status(path, ec);
  if (fs::status_known(status) && !fs::exists(status)) return std::string();
  if (ec || !fs::is_regular_file(status)) return std::nullopt;
  return read_file_sharing(path, kMaxSettingsFileBytes);
}

bool writable(const fs::path& path) {
  std::error_code ec;
  auto status = fs::status(path, ec);
  if (!fs::exists(status)) return true;
  return (status.permissions() & fs::perms::owner_write) != fs::perms::none;
}

}  // namespace

std::string SettingsFile::read(std::string_view key, std::string_view fallback) const {
  auto file = load(path_);
  if (!file) return std::string(fallback);
  Encoding enc = encoding_of(*file);
  if (enc == Encoding::kForeign) return std::string(fallback);
  auto section = encode(kSettingsSection, enc);
  auto encoded_key = encode(key, enc);
  if (!section || !encoded_key) return std::string(fallback);
  std::string_view body = *file;
  if (enc == Encoding::kUtf8) body.remove_prefix(kUtf8Signature.size());
  auto value = profile::get(body, *section, *encoded_key, profile_bytes(enc));
  if (!value) return std::string(fallback);
  // A hand-edited value that is not valid text still converts to a number
  // the same way; keep its bytes rather than lose them.
  return decode(*value, enc).value_or(*value);
}

bool SettingsFile::write(std::string_view key, std::string_view value) const {
  auto file = load(path_);
  if (!file || !writable(path_)) return false;
  Encoding enc = encoding_of(*file);
  if (enc == Encoding::kForeign) return false;
  auto section = encode(kSettingsSection, enc);
  auto encoded_key = encode(key, enc);
  auto encoded_value = encode(value, enc);
  if (!section || !encoded_key || !encoded_value) return false;
  std::string_view body = *file;
  if (enc == Encoding::kUtf8) body.remove_prefix(kUtf8Signature.size());
  auto updated = profile::put(body, *section, *encoded_key, *encoded_value, profile_bytes(enc));
  if (!updated) return false;
  if (enc == Encoding::kUtf8) updated->insert(0, kUtf8Signature);
  return replace_file_whole(path_, *updated, &file_lock());
}

int setting_to_int(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > INT_MAX) return negative ? INT_MIN : INT_MAX;  // saturate, never 1 by wrap-around
  }
  return int(negative ? -value : value);
}

SettingsFile program_settings() { return SettingsFile(program_dir() / std::string(kSettingsFileName)); }

std::string read_setting(std::string_view key) { return program_settings().read(key); }

bool write_setting(std::string_view key, std::string_view value) {
  if (program_settings().write(key, value)) return true;
  run_log("settings: " + std::string(key) + "=" + std::string(value) +
          " not saved (vxmr.ini read-only or held by another program)");
  return false;
}

}  // namespace vxmr::app
