#include "app/profile.h"

#include <vector>

namespace vxmr::app::profile {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
// A byte that starts a double-byte character whose second byte must never
// be read on its own (code page 936 only).
bool is_lead_byte(unsigned char c, Bytes b) { return b == Bytes::kCp936 && c >= 0x81 && c <= 0xfe; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (is_blank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

char fold(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool names_equal(std::string_view a, std::string_view b, Bytes bytes) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (is_lead_byte(static_cast<unsigned char>(a[i]), bytes)) {
      if (a[i] != b[i]) return false;
      if (i + 1 < a.size()) {
        ++i;
        if (a[i] != b[i]) return false;
      }
      continue;
    }
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

// Position of the first c in s that is a character of its own, not the second
// byte of a double-byte character.
size_t find_char(std::string_view s, char c, Bytes b) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == c) return i;
    if (is_lead_byte(static_cast<unsigned char>(s[i]), b)) ++i;
  }
  return std::string_view::npos;
}

struct Line {
  size_t begin;  // offset of the line's first byte in the file
  size_t end;    // offset just past its line break (or the end of the file)
  std::string_view text;  // without the line break
};

std::vector<Line> split_lines(std::string_view file) {
  std::vector<Line> lines;
  size_t pos = 0;
  while (pos < file.size()) {
    size_t nl = file.find('\n', pos);
    size_t stop = nl == std::string_view::npos ? file.size() : nl;
    size_t text_end = stop > pos && file[stop - 1] == '\r' ? stop - 1 : stop;
    size_t next = nl == std::string_view::npos ? file.size() : nl + 1;
    lines.push_back({pos, next, file.substr(pos, text_end - pos)});
    pos = next;
  }
  return lines;
}

// The section a line opens, if it is a section header.
std::optional<std::string_view> section_name(std::string_view line, Bytes b) {
  std::string_view t = trim(line);
  if (t.empty() || t.front() != '[') return std::nullopt;
  t.remove_prefix(1);
  size_t close = find_char(t, ']', b);
  if (close != std::string_view::npos) t = t.substr(0, close);
  return trim(t);
}

struct Entry {
  std::string_view key;
  std::string_view value;
};

std::optional<Entry> entry_of(std::string_view line, Bytes b) {
  size_t eq = find_char(line, '=', b);
  if (eq == std::string_view::npos) {
    std::string_view key = trim(line);
    if (key.empty()) return std::nullopt;
    return Entry{key, {}};
  }
  return Entry{trim(line.substr(0, eq)), trim(line.substr(eq + 1))};
}

std::string_view unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

// Where one section's lines are: [first, last) indices of its entry lines.
struct SectionSpan {
  size_t header;
  size_t first;
  size_t last;
};

std::optional<SectionSpan> find_section(const std::vector<Line>& lines, std::string_view section, Bytes b) {
  for (size_t i = 0; i < lines.size(); ++i) {
    auto name = section_name(lines[i].text, b);
    if (!name || !names_equal(*name, section, b)) continue;
    size_t j = i + 1;
    while (j < lines.size() && !section_name(lines[j].text, b)) ++j;
    return SectionSpan{i, i + 1, j};
  }
  return std::nullopt;
}

std::string_view line_break_of(std::string_view file) {
  size_t nl = file.find('\n');
  if (nl == std::string_view::npos) return "\r\n";
  return nl > 0 && file[nl - 1] == '\r' ? "\r\n" : "\n";
}

bool storable(std::string_view s) { return s.find_first_of("\r\n") == std::string_view::npos; }

}  // namespace

std::optional<std::string> get(std::string_view file, std::string_view section, std::string_view key, Bytes b) {
  auto lines = split_lines(file);
  auto span = find_section(lines, section, b);
  if (!span) return std::nullopt;
  for (size_t i = span->first; i < span->last; ++i) {
    auto entry = entry_of(lines[i].text, b);
    if (entry && names_equal(entry->key, key, b)) return std::string(unquote(entry->value));
  }
  return std::nullopt;
}

std::optional<std::string> put(std::string_view file, std::string_view section, std::string_view key,
                               std::string_view value, Bytes b) {
  if (trim(section).empty() || trim(key).empty()) return std::nullopt;
  if (!storable(section) || !storable(key) || !storable(value)) return std::nullopt;
  const std::string_view br = line_break_of(file);
  auto lines = split_lines(file);
  auto span = find_section(lines, section, b);

  std::string out;
  out.reserve(file.size() + key.size() + value.size() + section.size() + 8);
  if (!span) {
    out.append(file);
    if (!file.empty() && file.back() != '\n') out.append(br);
    out.append("[").append(section).append("]").append(br);
    out.append(key).append("=").append(value).append(br);
    return out;
  }

  for (size_t i = span->first; i < span->last; ++i) {
    auto entry = entry_of(lines[i].text, b);
    if (!entry || !names_equal(entry->key, key, b)) continue;
    // Keep the key as the file spells it; replace the rest of the line.
    const Line& line = lines[i];
    const size_t key_begin = size_t(entry->key.data() - file.data());
    out.append(file.substr(0, key_begin));
    out.append(entry->key).append("=").append(value);
    out.append(file.substr(line.begin + line.text.size()));
    return out;
  }

  // New key: after the section's last non-blank line.
  size_t after = span->header;
  for (size_t i = span->first; i < span->last; ++i) {
    if (!trim(lines[i].text).empty()) after = i;
  }
  const Line& anchor = lines[after];
  out.append(file.substr(0, anchor.end));
  if (anchor.end == file.size() && (file.empty() || file.back() != '\n')) out.append(br);
  out.append(key).append("=").append(value).append(br);
  out.append(file.substr(anchor.end));
  return out;
}

}  // namespace vxmr::app::profile
