// The settings file vxmr.ini beside the program: one section "option", values
// as decimal texts, stored in code page 936 byte for byte as earlier versions
// wrote it. Every click writes at once and every reader reads afresh; nothing
// is cached.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vxmr::app {

inline constexpr std::string_view kSettingsFileName = "vxmr.ini";
inline constexpr std::string_view kSettingsSection = "option";
inline constexpr std::string_view kSettingDefault = "0";

// The keys, as UTF-8; the file holds them in code page 936.
namespace setting_key {
inline constexpr std::string_view kOneKeyLevel = "一键升级";   // main quest (two check-boxes share it)
inline constexpr std::string_view kDailyQuest = "日常任务";
inline constexpr std::string_view kTreasureHunt = "广寒宫寻宝";
inline constexpr std::string_view kUpgradeSkills = "升级技能";
inline constexpr std::string_view kInstallTime = "安装时间";   // first-run stamp
}  // namespace setting_key

class SettingsFile {
 public:
  explicit SettingsFile(std::filesystem::path path) : path_(std::move(path)) {}

  // The value of key (UTF-8), or fallback when the file, section or key is
  // missing or the file cannot be read.
  std::string read(std::string_view key, std::string_view fallback = kSettingDefault) const;

  // Writes key = value at once. False when the write was refused (read-only
  // file or folder, unreadable or foreign-encoded file): the file then keeps
  // its old content, whole.
  bool write(std::string_view key, std::string_view value) const;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A settings text as an integer the way every reader converts it: leading
// blanks, an optional sign, then decimal digits up to the first other
// character; no digits gives 0.
int setting_to_int(std::string_view text);

// Only the integer 1 means on.
inline bool setting_is_on(std::string_view text) { return setting_to_int(text) == 1; }

// The program's own settings file: program_dir + "\vxmr.ini".
SettingsFile program_settings();
std::string read_setting(std::string_view key);
// False when the file could not be written (read-only, held open by another
// program past the retry bound, not ours to overwrite): the old file stays.
bool write_setting(std::string_view key, std::string_view value);
// read_setting(key), read afresh, is the integer 1.
inline bool option_on(std::string_view key) { return setting_is_on(read_setting(key)); }

}  // namespace vxmr::app
