// The text dictionary: named glyph bitmaps, in a text file of our own.
//
// File format (UTF-8, LF or CRLF line ends, an optional UTF-8 BOM):
//
//   vxmr-dict 2 utf-8 #=ink +=edge .=background
//   ; comment lines start with ';' (between entries); blank lines are ignored
//   entry 5 3 二
//   +###+
//   .....
//   #####
//
// The first line names the format, its version and the encoding of the entry
// names (version 2 also says what its cells mean). Each entry is a line
// "entry WIDTH HEIGHT NAME" (NAME is the rest of the line, UTF-8, may contain
// spaces) followed by exactly HEIGHT rows of WIDTH characters: '#' ink, '+'
// edge (a pixel the glyph covers only partly: anti-aliased text), '.'
// background. One row per line keeps diffs readable and lets a glyph be
// checked by eye.
//
// Version 2 entries are compared two-sided (binary_pattern.h), their edge
// cells deciding nothing. Version 1 files ("vxmr-dict 1 utf-8", '#' and '.'
// only) are read as they always were, and their entries keep the one-sided
// comparison they were made for. A version 1 entry saved in a version 2 file
// (a new entry added to an old dictionary) is written "entry-v1 WIDTH HEIGHT
// NAME", so it keeps its comparison; a dictionary of version 1 entries only
// is written as version 1.
//
// Loading is forgiving per entry and strict per file: a wrong first line
// refuses the file; a bad entry is skipped with its line number and reason,
// and the loader resumes at the next entry line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "scan/binary_pattern.h"

namespace vxmr::scan {

constexpr std::string_view kDictionaryHeaderV1 = "vxmr-dict 1 utf-8";
constexpr std::string_view kDictionaryHeader = "vxmr-dict 2 utf-8 #=ink +=edge .=background";
// A glyph is a word of a few characters in the game's UI font, some tens of
// pixels at most; larger sizes are likely malformed and would only cost memory.
constexpr int kGlyphMaxWidth = 512;
constexpr int kGlyphMaxHeight = 128;
constexpr std::size_t kDictionaryMaxEntries = 10000;
constexpr std::uintmax_t kDictionaryMaxFileBytes = 16u << 20;

struct Glyph {
  std::string name;  // UTF-8
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> ink;   // width * height, 1 = ink, rows top to bottom
  std::vector<std::uint8_t> edge;  // width * height, 1 = edge (never also ink); empty for version 1
  int version = 1;                 // 1: compared one-sided; 2: two-sided
  BinaryPattern pattern;           // derived from ink (and edge)
  // As one character of a composed text: version 2 compares the ring above
  // and below the box only (neighbours may touch it left and right).
  BinaryPattern in_line;

  bool edge_at(std::size_t i) const { return !edge.empty() && edge[i]; }
};

// A version 1 entry: ink only, compared one-sided.
Glyph make_glyph(std::string name, int width, int height, std::vector<std::uint8_t> ink);
// A version 2 entry: ink and edge cells (edge may be empty: a crisp glyph),
// compared two-sided. Where a cell is both, it is ink.
Glyph make_glyph_v2(std::string name, int width, int height, std::vector<std::uint8_t> ink,
                    std::vector<std::uint8_t> edge);

// Why a name cannot be an entry name (empty, not UTF-8, control characters), or "".
std::string entry_name_problem(std::string_view name);

class Dictionary {
 public:
  const Glyph* find(std::string_view name) const;
  // Adds the entry, or replaces the one of the same name in place.
  void put(Glyph g);
  bool remove(std::string_view name);
  const std::vector<Glyph>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }

 private:
  std::vector<Glyph> entries_;
  std::unordered_map<std::string, std::size_t> index_;
};

struct SkippedEntry {
  int line = 0;  // 1-based line of the entry header (or of the problem)
  std::string reason;
};

struct DictionaryLoad {
  Dictionary dictionary;
  std::vector<SkippedEntry> skipped;  // entries left out, with reasons
  std::string error;                     // non-empty: the whole file was refused

  bool ok() const { return error.empty(); }
};

DictionaryLoad parse_dictionary(std::string_view text);
std::string format_dictionary(const Dictionary& d);

DictionaryLoad load_dictionary_file(const std::filesystem::path& path);
// Empty string on success, else the reason.
std::string save_dictionary_file(const std::filesystem::path& path, const Dictionary& d);

}  // namespace vxmr::scan
