/*
 * Reads and writes the text dictionary and keeps its glyphs in a Dictionary, a vector of entries
 * plus a map from name to position. parse_dictionary picks version 1 or 2 from the first line. It
 * then walks Lines, which hands out lines with a running number and can step back. Each entry
 * header goes through parse_entry_header and its rows through read_glyph_rows. Then make_glyph or
 * make_glyph_v2 builds the glyph with its comparison patterns. format_dictionary writes the same
 * layout back, and the two file functions wrap parsing and formatting with reading and writing
 * bytes.
 */
#include "scan/dictionary.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>

#include "base/utf8.h"
#include "scan/bmp.h"

namespace vxmr::scan {

// A version 1 glyph has ink only, and in_line is the very same pattern, so inside a composed text
// it compares exactly as it does on its own.
Glyph make_glyph(std::string name, int width, int height, std::vector<std::uint8_t> ink) {
  Glyph g{std::move(name), width, height, std::move(ink), {}, 1, {}, {}};
  // Glyphs are trimmed to their ink: compare the ring around the box too.
  g.pattern = make_binary_pattern(width, height, g.ink.data(), 1);
  g.in_line = g.pattern;
  return g;
}

Glyph make_glyph_v2(std::string name, int width, int height, std::vector<std::uint8_t> ink,
                    std::vector<std::uint8_t> edge) {
  // Negative sizes count as zero. Ink is then forced to exactly n cells, and edge is too unless it
  // came empty.
  const std::size_t n = std::size_t(width > 0 ? width : 0) * std::size_t(height > 0 ? height : 0);
  ink.resize(n);
  if (!edge.empty()) edge.resize(n);
  bool any_edge = false;
  for (std::size_t i = 0; i < n; ++i) {
    // Any non-zero byte becomes 1. A cell that is both ink and edge loses its edge, which keeps
    // the two disjoint as Glyph requires.
    ink[i] = ink[i] ? 1 : 0;
    if (edge.empty()) continue;
    edge[i] = edge[i] && !ink[i] ? 1 : 0;
    any_edge = any_edge || edge[i];
  }
  // If no edge cell is left, edge becomes empty, and edge_at then answers false for every index
  // without reading the vector.
  if (!any_edge) edge.clear();
  Glyph g{std::move(name), width, height, std::move(ink), std::move(edge), 2, {}, {}};
  std::vector<std::uint8_t> cells(n);
  for (std::size_t i = 0; i < n; ++i) cells[i] = g.ink[i] ? kInkCell : g.edge_at(i) ? kEdgeCell : 0;
  // Trimmed to ink and edge: the ring around the box is compared too.
  g.pattern = make_two_sided_pattern(width, height, cells.data(), 1);
  // The same cells with the last argument false build the in_line variant, which per Glyph
  // compares the ring only above and below the box.
  g.in_line = make_two_sided_pattern(width, height, cells.data(), 1, false);
  return g;
}

// The pointer points into entries_. A put of a new name can reallocate the vector and remove
// shifts it, so the pointer is only good until one of those is called.
const Glyph* Dictionary::find(std::string_view name) const {
  auto it = index_.find(std::string(name));
  return it == index_.end() ? nullptr : &entries_[it->second];
}

// Replacing keeps both the entry's position and its index slot. A new name is indexed at
// entries_.size() before the push, which is the position it then takes.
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
  // Erasing shifts every later entry down one place, so the whole index is rebuilt; this costs
  // time linear in the entry count.
  entries_.erase(entries_.begin() + std::ptrdiff_t(it->second));
  index_.clear();
  for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].name, i);
  return true;
}

std::string entry_name_problem(std::string_view n) {
  if (n.empty()) return "empty entry name";
  if (!valid_utf8(n)) return "entry name is not valid UTF-8";
  // The check runs per byte after the UTF-8 test. Every byte of a multi-byte character is 0x80 or
  // more, so only ASCII controls and DEL can trip it.
  for (unsigned char c : n)
    if (c < 0x20 || c == 0x7f) return "entry name contains a control character";
  return {};
}

namespace {

constexpr std::string_view kEntry = "entry ";
constexpr std::string_view kEntryV1 = "entry-v1 ";  // a version 1 entry in a version 2 file
constexpr char kInk = '#';
constexpr char kEdge = '+';
constexpr char kBlank = '.';

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
// This accepts both entry forms whatever the file's version. read_glyph_rows uses it to stop when
// a row is really the next header.
bool entry_line(std::string_view l) { return starts_with(l, kEntry) || starts_with(l, kEntryV1); }

// Splits the text at LF, drops one trailing CR, and numbers lines from 1. unread restores an
// earlier position and count, which is how a header met while reading rows is given back.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  bool next(std::string_view* line) {
    if (pos_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view l = text_.substr(pos_, end - pos_);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    // The position moves past the newline. On a last line with no newline it lands one past the
    // end, and the >= test then reports the end. A text ending in LF yields no empty last line.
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

std::optional<int> parse_int(std::string_view s) {
  // At most six digits keeps the value far inside int before from_chars runs. Signs, spaces and
  // empty fields fail the digit loop; leading zeros are accepted.
  if (s.empty() || s.size() > 6) return std::nullopt;
  for (char c : s)
    if (c < '0' || c > '9') return std::nullopt;
  int value = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), value);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return value;
}

bool is_blank(std::string_view l) { return l.find_first_not_of(" \t") == std::string_view::npos; }

// Parses "WIDTH HEIGHT NAME" (after "entry "); returns a reason or "".
std::string parse_entry_header(std::string_view rest, int* w, int* h, std::string* name) {
  // Only the first two spaces split fields, so the name keeps any spaces after them. For "5 3 二",
  // s1 is 1, s2 is 3, and the name starts at byte 4. Two spaces in a row leave an empty height
  // that parse_int refuses.
  const std::size_t s1 = rest.find(' ');
  if (s1 == std::string_view::npos) return "entry line needs WIDTH HEIGHT NAME";
  const std::size_t s2 = rest.find(' ', s1 + 1);
  if (s2 == std::string_view::npos) return "entry line needs WIDTH HEIGHT NAME";
  const std::optional<int> width = parse_int(rest.substr(0, s1));
  const std::optional<int> height = parse_int(rest.substr(s1 + 1, s2 - s1 - 1));
  if (!width || !height) return "width and height must be decimal numbers";
  *w = *width;
  *h = *height;
  if (*w < 1 || *h < 1) return "width and height must be at least 1";
  if (*w > kGlyphMaxWidth || *h > kGlyphMaxHeight) return "glyph larger than 512 x 128 (likely malformed)";
  const std::string_view n = rest.substr(s2 + 1);
  if (std::string why = entry_name_problem(n); !why.empty()) return why;
  *name = std::string(n);
  return {};
}

// The entry's h rows of w characters ('#' ink, '.' background, and with
// `edges` '+' edge) into ink and edge; returns a reason or "". A row that
// starts the next entry is left for it.
std::string read_glyph_rows(Lines& lines, int w, int h, bool edges, std::vector<std::uint8_t>& ink,
                            std::vector<std::uint8_t>& edge) {
  // ink must already hold w*h zeroed cells, and so must edge when edges is true. Cells are only
  // ever set to 1 here.
  bool any_ink = false;
  std::string_view line;
  for (int r = 0; r < h; ++r) {
    // The position and line number are saved first so that an entry line can be put back.
    // parse_dictionary's loop then reads it as the next header.
    const std::size_t before = lines.pos();
    const int before_number = lines.number();
    if (!lines.next(&line)) return "file ends inside the entry";
    if (entry_line(line)) {
      lines.unread(before, before_number);  // the next entry starts here
      return "entry has fewer rows than its height";
    }
    // Length is counted in bytes, so a multi-byte character in a row shows up as a wrong length
    // rather than as a bad character.
    if (line.size() != std::size_t(w)) {
      return "row " + std::to_string(r + 1) + " has " + std::to_string(line.size()) + " characters, want " +
             std::to_string(w);
    }
    for (int c = 0; c < w; ++c) {
      const std::size_t at = std::size_t(r) * std::size_t(w) + std::size_t(c);
      if (line[std::size_t(c)] == kInk) {
        ink[at] = 1;
        any_ink = true;
      } else if (edges && line[std::size_t(c)] == kEdge) {
        edge[at] = 1;
      } else if (line[std::size_t(c)] != kBlank) {
        return "row " + std::to_string(r + 1) + (edges ? " has a character other than '#', '+' and '.'"
                                                       : " has a character other than '#' and '.'");
      }
    }
  }
  // Every row was read but none held ink, so the entry is refused.
  return any_ink ? std::string() : "glyph has no ink (it could never be found)";
}

}  // namespace

DictionaryLoad parse_dictionary(std::string_view text) {
  DictionaryLoad out;
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  // A leading byte order mark is dropped so that a file saved with one still matches its header.
  if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
  Lines lines(text);
  std::string_view line;
  constexpr std::string_view kV2 = "vxmr-dict 2 utf-8";
  const bool read = lines.next(&line);
  // Version 2's first line ends in a legend of its cells, which is not checked.
  const bool v2 = read && starts_with(line, kV2) && (line.size() == kV2.size() || line[kV2.size()] == ' ');
  // Version 1 must match the whole line. Empty text leaves line empty, and so it gets the "not a
  // vxmr dictionary" reason.
  if (!read || (!v2 && line != kDictionaryHeaderV1)) {
    if (starts_with(line, "vxmr-dict "))
      out.error = "unsupported dictionary version or encoding (want \"vxmr-dict 1 utf-8\" or \"vxmr-dict 2 utf-8\")";
    else out.error = "not a vxmr dictionary (first line must be \"vxmr-dict 2 utf-8\" or \"vxmr-dict 1 utf-8\")";
    return out;
  }
  // After a problem, everything up to the next "entry" line belongs to the
  // bad entry: skipped silently rather than reported line by line.
  bool resync = false;
  while (lines.next(&line)) {
    // Comments and blanks are allowed only between entries. read_glyph_rows takes its rows
    // verbatim, so a ';' line among them is a bad row.
    if (is_blank(line) || line.front() == ';') continue;
    const int at = lines.number();
    auto skip = [&](std::string reason) {
      out.skipped.push_back({at, std::move(reason)});
      resync = true;
    };
    // In a version 2 file an entry is version 2 unless marked version 1.
    const bool old_entry = v2 && starts_with(line, kEntryV1);
    if (!starts_with(line, kEntry) && !old_entry) {
      // Only the first stray line is reported, because skip sets resync and later stray lines up
      // to the next entry are passed over.
      if (!resync) skip("expected an \"entry\" line");
      continue;
    }
    // Any entry line ends resync, whether or not the entry itself then parses.
    resync = false;
    const bool edges = v2 && !old_entry;
    int w = 0, h = 0;
    std::string name;
    const std::size_t header = old_entry ? kEntryV1.size() : kEntry.size();
    if (std::string why = parse_entry_header(line.substr(header), &w, &h, &name); !why.empty()) {
      // Each skip records `at`, the header's line, even when a row further down is the one at
      // fault.
      skip(why);
      continue;
    }
    std::vector<std::uint8_t> ink(std::size_t(w) * std::size_t(h)), edge(edges ? ink.size() : 0);
    std::string why = read_glyph_rows(lines, w, h, edges, ink, edge);
    // Duplicates are checked after the rows are read, so those rows are consumed rather than
    // reported as stray lines. The first entry stays because put is never reached.
    if (why.empty() && out.dictionary.find(name)) why = "duplicate entry name (the first one is kept)";
    if (why.empty() && out.dictionary.size() >= kDictionaryMaxEntries) why = "too many entries (limit 10000)";
    if (!why.empty()) {
      skip(why);
      continue;
    }
    out.dictionary.put(edges ? make_glyph_v2(std::move(name), w, h, std::move(ink), std::move(edge))
                             : make_glyph(std::move(name), w, h, std::move(ink)));
  }
  return out;
}

std::string format_dictionary(const Dictionary& d) {
  // Version 1 entries only: written as the version 1 file they came from.
  const bool v2 = std::any_of(d.entries().begin(), d.entries().end(), [](const Glyph& g) { return g.version >= 2; });
  // A single version 2 entry makes the whole file version 2. Version 1 entries are then marked
  // entry-v1 so that parse_dictionary gives them back one-sided.
  std::string s(v2 ? kDictionaryHeader : kDictionaryHeaderV1);
  // The legend lines start with ';', so parse_dictionary skips them as comments.
  s += v2 ? "\n; vxmr text dictionary: \"entry WIDTH HEIGHT NAME\", then HEIGHT rows, '#' ink, '+' edge, '.' "
            "background;\n; \"entry-v1\" marks an entry of version 1 (compared one-sided)\n"
          : "\n; vxmr text dictionary: \"entry WIDTH HEIGHT NAME\", then HEIGHT rows, '#' ink, '.' background\n";
  for (const Glyph& g : d.entries()) {
    const std::string_view kind = v2 && g.version < 2 ? kEntryV1 : kEntry;
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about a chain of "+".
    s += '\n';
    s += kind;
    s += std::to_string(g.width);
    s += ' ';
    s += std::to_string(g.height);
    s += ' ';
    s += g.name;
    s += '\n';
    for (int y = 0; y < g.height; ++y) {
      for (int x = 0; x < g.width; ++x) {
        const std::size_t i = std::size_t(y) * std::size_t(g.width) + std::size_t(x);
        // Ink is tested before edge, the same precedence make_glyph_v2 enforces, so parsing the
        // output reproduces the cells.
        s += g.ink[i] ? kInk : g.edge_at(i) ? kEdge : kBlank;
      }
      s += '\n';
    }
  }
  return s;
}

DictionaryLoad load_dictionary_file(const std::filesystem::path& path) {
  const FileBytes file = read_file_bytes(path, kDictionaryMaxFileBytes);
  if (!file.ok()) {
    DictionaryLoad out;
    out.error = file.error;
    return out;
  }
  // Any read_file_bytes error, including its size cap, refuses the whole load. Otherwise the bytes
  // are viewed as text without a copy.
  return parse_dictionary(std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()));
}

std::string save_dictionary_file(const std::filesystem::path& path, const Dictionary& d) {
  const std::string text = format_dictionary(d);
  // Binary mode writes the LF line ends as they are. The stream state is checked after opening and
  // again after writing.
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) return "cannot create file";
  f.write(text.data(), std::streamsize(text.size()));
  if (!f) return "cannot write file";
  return {};
}

}  // namespace vxmr::scan
