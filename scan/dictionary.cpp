#include "scan/dictionary.h"

#include <charconv>
#include <fstream>

#include "base/utf8.h"
#include "scan/bmp.h"

namespace vxmr::scan {

Glyph make_glyph(std::string name, int width, int height, std::vector<std::uint8_t> ink) {
  Glyph g{std::move(name), width, height, std::move(ink), {}};
  // Glyphs are trimmed to their ink: compare the ring around the box too.
  g.pattern = make_binary_pattern(width, height, g.ink.data(), 1);
  return g;
}

const Glyph* Dictionary::find(std::string_view name) const {
  auto it = index_.find(std::string(name));
  return it == index_.end() ? nullptr : &entries_[it->second];
}

void Dictionary::put(Glyph g) {
  auto it = index_.find(g.name);
  if (it != index_.end()) {
    entries_[it->second] = std::move(g);
    return;
  }
  index_.emplace(g.name, entries_.size());
  entries_.push_back(std::move(g));
}

bool Dictionary::remove(std::string_view name) {
  auto it = index_.find(std::string(name));
  if (it == index_.end()) return false;
  entries_.erase(entries_.begin() + std::ptrdiff_t(it->second));
  index_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].name, i);
  return true;
}

std::string entry_name_problem(std::string_view n) {
  if (n.empty()) return "empty entry name";
  if (!valid_utf8(n)) return "entry name is not valid UTF-8";
  for (unsigned char c : n)
    if (c < 0x20 || c == 0x7f) return "entry name contains a control character";
  return {};
}

namespace {

constexpr std::string_view kEntry = "entry ";
constexpr char kInk = '#';
constexpr char kBlank = '.';

class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  bool next(std::string_view* line) {
    if (pos_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view l = text_.substr(pos_, end - pos_);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    pos_ = end + 1;
    ++number_;
    *line = l;
    return true;
  }
  void unread(std::size_t back_to, int number) { pos_ = back_to, number_ = number; }
  std::size_t pos() const { return pos_; }
  int number() const { return number_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  int number_ = 0;
};

bool parse_int(std::string_view s, int* out) {
  if (s.empty() || s.size() > 6) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), *out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool is_blank(std::string_view l) { return l.find_first_not_of(" \t") == std::string_view::npos; }

// Parses "WIDTH HEIGHT NAME" (after "entry "); returns a reason or "".
std::string parse_entry_header(std::string_view rest, int* w, int* h, std::string* name) {
  const std::size_t s1 = rest.find(' ');
  if (s1 == std::string_view::npos) return "entry line needs WIDTH HEIGHT NAME";
  const std::size_t s2 = rest.find(' ', s1 + 1);
  if (s2 == std::string_view::npos) return "entry line needs WIDTH HEIGHT NAME";
  if (!parse_int(rest.substr(0, s1), w) || !parse_int(rest.substr(s1 + 1, s2 - s1 - 1), h))
    return "width and height must be decimal numbers";
  if (*w < 1 || *h < 1) return "width and height must be at least 1";
  if (*w > kGlyphMaxWidth || *h > kGlyphMaxHeight) return "glyph larger than 512 x 128 (likely malformed)";
  const std::string_view n = rest.substr(s2 + 1);
  if (std::string why = entry_name_problem(n); !why.empty()) return why;
  *name = std::string(n);
  return {};
}

// The entry's h rows of w characters ('#' ink, '.' background) into ink;
// returns a reason or "". A row that starts the next entry is left for it.
std::string read_glyph_rows(Lines& lines, int w, int h, std::vector<std::uint8_t>& ink) {
  bool any_ink = false;
  std::string_view line;
  for (int r = 0; r < h; ++r) {
    const std::size_t before = lines.pos();
    const int before_number = lines.number();
    if (!lines.next(&line)) return "file ends inside the entry";
    if (line.substr(0, kEntry.size()) == kEntry) {
      lines.unread(before, before_number);  // the next entry starts here
      return "entry has fewer rows than its height";
    }
    if (line.size() != std::size_t(w)) {
      return "row " + std::to_string(r + 1) + " has " + std::to_string(line.size()) + " characters, want " +
             std::to_string(w);
    }
    for (int c = 0; c < w; ++c) {
      if (line[std::size_t(c)] == kInk) {
        ink[std::size_t(r) * std::size_t(w) + std::size_t(c)] = 1;
        any_ink = true;
      } else if (line[std::size_t(c)] != kBlank) {
        return "row " + std::to_string(r + 1) + " has a character other than '#' and '.'";
      }
    }
  }
  return any_ink ? std::string() : "glyph has no ink (it could never be found)";
}

}  // namespace

DictionaryLoad parse_dictionary(std::string_view text) {
  DictionaryLoad out;
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
  Lines lines(text);
  std::string_view line;
  if (!lines.next(&line) || line != kDictionaryHeader) {
    if (line.substr(0, 10) == "vxmr-dict ") out.error = "unsupported dictionary version or encoding (want \"vxmr-dict 1 utf-8\")";
    else out.error = "not a vxmr dictionary (first line must be \"vxmr-dict 1 utf-8\")";
    return out;
  }
  // After a problem, everything up to the next "entry" line belongs to the
  // bad entry: skipped silently rather than reported line by line.
  bool resync = false;
  while (lines.next(&line)) {
    if (is_blank(line) || line.front() == ';') continue;
    const int at = lines.number();
    auto skip = [&](std::string reason) {
      out.skipped.push_back({at, std::move(reason)});
      resync = true;
    };
    if (line.substr(0, kEntry.size()) != kEntry) {
      if (!resync) skip("expected an \"entry\" line");
      continue;
    }
    resync = false;
    int w = 0, h = 0;
    std::string name;
    if (std::string why = parse_entry_header(line.substr(kEntry.size()), &w, &h, &name); !why.empty()) {
      skip(why);
      continue;
    }
    std::vector<std::uint8_t> ink(std::size_t(w) * std::size_t(h));
    std::string why = read_glyph_rows(lines, w, h, ink);
    if (why.empty() && out.dictionary.find(name)) why = "duplicate entry name (the first one is kept)";
    if (why.empty() && out.dictionary.size() >= kDictionaryMaxEntries) why = "too many entries (limit 10000)";
    if (!why.empty()) {
      skip(why);
      continue;
    }
    out.dictionary.put(make_glyph(std::move(name), w, h, std::move(ink)));
  }
  return out;
}

std::string format_dictionary(const Dictionary& d) {
  std::string s(kDictionaryHeader);
  s += "\n; vxmr text dictionary: \"entry WIDTH HEIGHT NAME\", then HEIGHT rows, '#' ink, '.' background\n";
  for (const Glyph& g : d.entries()) {
    s += "\nentry " + std::to_string(g.width) + " " + std::to_string(g.height) + " " + g.name + "\n";
    for (int y = 0; y < g.height; ++y) {
      for (int x = 0; x < g.width; ++x) s += g.ink[std::size_t(y) * std::size_t(g.width) + std::size_t(x)] ? kInk : kBlank;
      s += '\n';
    }
  }
  return s;
}

DictionaryLoad load_dictionary_file(const std::filesystem::path& path) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!read_file_bytes(path, bytes, &error, kDictionaryMaxFileBytes)) {
    DictionaryLoad out;
    out.error = error;
    return out;
  }
  return parse_dictionary(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string save_dictionary_file(const std::filesystem::path& path, const Dictionary& d) {
  const std::string text = format_dictionary(d);
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return "cannot create file";
  f.write(text.data(), std::streamsize(text.size()));
  if (!f) return "cannot write file";
  return {};
}

}  // namespace vxmr::scan
