/*
 * Turns run state and settings text into the player-facing strings and key codes. status_line
 * composes the status, and tray_tip trims fixed text plus status to the tray's UTF-16 limit.
 * parse_hot_key, helped by lower and key_code, turns the stop-key setting into modifier bits and a
 * virtual-key code; registration_modifiers and hot_key_refusal cover registering it and logging a
 * refusal. All these functions are pure and keep no state.
 */
#include "app/status_glance.h"

#include <cctype>

#include "base/utf8.h"

namespace vxmr::app {
namespace {

constexpr std::size_t kTipUnits = 127;  // a tray tip's 128 units, one for the terminator

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::optional<unsigned> key_code(std::string_view name) {
  const std::string k = lower(name);
  // Letters map to their upper-case codes and digits to their own codes, which equal the
  // virtual-key codes for A-Z and 0-9.
  if (k.size() == 1 && k[0] >= 'a' && k[0] <= 'z') return unsigned('A' + (k[0] - 'a'));
  if (k.size() == 1 && k[0] >= '0' && k[0] <= '9') return unsigned(k[0]);
  if (k.size() >= 2 && k.size() <= 3 && k[0] == 'f') {
    int n = 0;
    for (std::size_t i = 1; i < k.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(k[i]))) return std::nullopt;
      n = n * 10 + (k[i] - '0');
    }
    // Rejecting k[1] == '0' refuses "f0" and "f01"; "f12" gives n 12 and code 0x7B.
    if (k[1] != '0' && n >= 1 && n <= 24) return 0x70u + unsigned(n - 1);  // VK_F1 ...
  }
  return std::nullopt;
}

}  // namespace

std::string status_line(bool running, std::string_view now, std::string_view last, std::string_view last_done_hh_mm,
                        engine::ActivityOutcome last_outcome, std::string_view day_in_short,
                        std::string_view player_goes_on_at) {
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about a
  // literal put before a temporary string.
  const bool player = running && !player_goes_on_at.empty();
  // The paused-by-player form replaces the current activity, so now is ignored while
  // player_goes_on_at is set.
  std::string line = player ? "玩家操作中，已暂停（" : running ? "运行中" : "已停止";
  if (player) {
    line += player_goes_on_at;
    line += " 继续）";
  } else if (running && !now.empty()) {
    line += "：";
    line += now;
  }
  if (!last.empty()) {
    line += " · 上次：";
    line += last;
    if (last_outcome == engine::ActivityOutcome::kStopped) line += "（已停止）";
    if (last_outcome == engine::ActivityOutcome::kUnfinished) line += "（未完成）";
    line += ' ';
    line += last_done_hh_mm;
  }
  if (!day_in_short.empty()) {
    line += " · 今日：";
    line += day_in_short;
  }
  return line;
}

std::string tray_tip(std::string_view fixed, std::string_view status) {
  const std::string whole = std::string(fixed) + "\n" + std::string(status);
  std::string tip;
  std::size_t units = 0;
  for (std::string_view c : utf8_characters(whole)) {
    // The tip stops before the first character that would pass 127 units, so no character is cut
    // in half; with 126 units used, a four-byte character makes 128 and ends the tip.
    units += c.size() == 4 ? 2 : 1;  // beyond the first plane: a surrogate pair
    if (units > kTipUnits) break;
    tip += c;
  }
  return tip;
}

std::optional<int> parse_player_idle_seconds(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // Only spaces are trimmed; at most four digits means the sum cannot overflow before the 3600
  // check, and signs or inner spaces are refused.
  if (text.empty() || text.size() > 4) return std::nullopt;
  int seconds = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    seconds = seconds * 10 + (c - '0');
  }
  if (seconds > kMostPlayerIdleSeconds) return std::nullopt;
  return seconds;
}

unsigned registration_modifiers(unsigned modifiers, unsigned major, unsigned minor) {
  constexpr unsigned kNoRepeat = 0x4000;  // MOD_NOREPEAT, known from Windows 7 (6.1)
  // For example, 6.0 gets the modifiers unchanged, while 6.1 and 10.0 get the 0x4000 bit added.
  return major > 6 || (major == 6 && minor >= 1) ? modifiers | kNoRepeat : modifiers;
}

std::string hot_key_refusal(unsigned long error, std::string_view system_text) {
  constexpr unsigned long kHotKeyAlreadyRegistered = 1409;  // ERROR_HOTKEY_ALREADY_REGISTERED
  if (error == kHotKeyAlreadyRegistered) return "is taken by another program";
  std::string text(system_text);
  // Trailing line breaks, spaces and periods are stripped, so a message such as "Access is
  // denied.\r\n" with error 5 becomes "could not be registered: Access is denied (error 5)".
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
    text.pop_back();
  std::string out = "could not be registered: ";
  out += text.empty() ? std::string("no reason given") : text;
  out += " (error ";
  out += std::to_string(error);
  out += ')';
  return out;
}

std::optional<HotKey> parse_hot_key(std::string_view text) {
  HotKey hk;
  std::size_t start = 0;
  for (;;) {
    const std::size_t plus = text.find('+', start);
    // Every piece before a '+' must be a modifier not yet seen; the piece after the last '+' is
    // the key. So "Ctrl+Alt+F12" gives modifiers 3 and key 0x7B, while "Ctrl++A" fails on its
    // empty piece and "A" alone fails for lack of a modifier.
    const std::string_view part = text.substr(start, plus == std::string_view::npos ? text.npos : plus - start);
    if (plus == std::string_view::npos) {
      const auto key = key_code(part);
      if (!key || hk.modifiers == 0) return std::nullopt;
      hk.key = *key;
      return hk;
    }
    const std::string m = lower(part);
    const unsigned bit = m == "alt" ? 1 : m == "ctrl" ? 2 : m == "shift" ? 4 : m == "win" ? 8 : 0;
    if (bit == 0 || (hk.modifiers & bit)) return std::nullopt;
    hk.modifiers |= bit;
    start = plus + 1;
  }
}

}  // namespace vxmr::app
