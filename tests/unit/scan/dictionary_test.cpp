/*
 * Tests parse_dictionary on its text format and on the Dictionary it builds. The format has a
 * header line naming version and encoding, ';' comment lines, and entries of "entry width height
 * name" followed by height rows of width cells. A bad header fails the whole load and leaves it
 * empty. A bad entry is only recorded in skipped with its line, and the entries after it still
 * load. format_dictionary output and the file save and load are checked to give the same glyphs
 * back.
 */
#include <gtest/gtest.h>

#include "scan/dictionary.h"
#include "scan_test_util.h"

namespace vxmr::scan {
namespace {

// Blank lines between entries are allowed. The second entry's name holds a space, so the name runs
// from the third field to the end of the line.
const char* kGood =
    "vxmr-dict 1 utf-8\n"
    "; two entries\n"
    "entry 3 2 二\n"
    "###\n"
    "...\n"
    "\n"
    "entry 2 3 推荐 升级\n"
    ".#\n"
    "##\n"
    "#.\n";

TEST(Dictionary, ParsesEntriesAndRoundTrips) {
  const DictionaryLoad load = parse_dictionary(kGood);
  ASSERT_TRUE(load.ok()) << load.error;
  EXPECT_TRUE(load.skipped.empty());
  ASSERT_EQ(load.dictionary.size(), 2u);
  const Glyph* two = load.dictionary.find("二");
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(two->width, 3);
  EXPECT_EQ(two->height, 2);
  // Cells are stored row by row, '#' as 1 and '.' as 0: "###" then "..." gives 1,1,1,0,0,0.
  EXPECT_EQ(two->ink, (std::vector<std::uint8_t>{1, 1, 1, 0, 0, 0}));
  const Glyph* word = load.dictionary.find("推荐 升级");  // names may hold spaces
  ASSERT_NE(word, nullptr);
  EXPECT_EQ(word->ink, (std::vector<std::uint8_t>{0, 1, 1, 1, 1, 0}));

  // Round trip: formatting and parsing again must give the same names, ink and widths.
  const DictionaryLoad again = parse_dictionary(format_dictionary(load.dictionary));
  ASSERT_TRUE(again.ok());
  ASSERT_EQ(again.dictionary.size(), 2u);
  for (const Glyph& g : load.dictionary.entries()) {
    const Glyph* h = again.dictionary.find(g.name);
    ASSERT_NE(h, nullptr) << g.name;
    EXPECT_EQ(h->ink, g.ink);
    EXPECT_EQ(h->width, g.width);
  }
}

TEST(Dictionary, AcceptsBomAndCrlf) {
  // The three leading bytes are the UTF-8 byte order mark, and every line ends in "\r\n". Neither
  // may stop the header or the entry from being read.
  const std::string text = "\xEF\xBB\xBFvxmr-dict 1 utf-8\r\nentry 1 1 x\r\n#\r\n";
  const DictionaryLoad load = parse_dictionary(text);
  ASSERT_TRUE(load.ok()) << load.error;
  EXPECT_TRUE(load.skipped.empty());
  EXPECT_NE(load.dictionary.find("x"), nullptr);
}

TEST(Dictionary, RefusesFilesWithoutOurHeader) {
  // Empty text, an entry with no header, an unknown version, junk after the encoding, another
  // encoding and an upper-case header each fail the load.
  for (const char* text : {"", "entry 1 1 x\n#\n", "vxmr-dict 3 utf-8\n", "vxmr-dict 2 utf-8x\n", "vxmr-dict 1 gbk\n", "VXMR-DICT 1 UTF-8\n"}) {
    const DictionaryLoad load = parse_dictionary(text);
    EXPECT_FALSE(load.ok()) << text;
    EXPECT_EQ(load.dictionary.size(), 0u);
  }
}

// Each bad entry is skipped with its line; the good entry after it still loads.
TEST(Dictionary, SkipsBadEntriesWithReasons) {
  struct Case {
    const char* name;
    std::string entry;
    int line;  // of the problem, counting the header as line 1
  } cases[] = {
      {"row too short", "entry 3 2 a\n###\n##\n", 2},
      {"row too long", "entry 3 2 a\n###\n####\n", 2},
      {"too few rows", "entry 3 3 a\n###\n...\n", 2},
      {"bad row character", "entry 3 1 a\n#x#\n", 2},
      {"no ink", "entry 2 2 a\n..\n..\n", 2},
      {"zero width", "entry 0 2 a\n", 2},
      {"huge", "entry 100000 100000 a\n", 2},
      {"negative", "entry -3 2 a\n###\n", 2},
      {"missing name", "entry 3 2\n###\n###\n", 2},
      {"empty name", "entry 3 1 \n###\n", 2},
      {"invalid UTF-8 name", "entry 1 1 \xC3(\n#\n", 2},
      {"control character", "entry 1 1 a\tb\n#\n", 2},
      {"not an entry", "glyph 1 1 a\n#\n", 2},
      {"duplicate", "entry 1 1 ok\n#\n", 2},
      {"file ends inside", "entry 1 3 a\n#\n", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The good entry "ok" follows the bad one, to show that parsing picks up again after a skipped
    // entry.
    const std::string text = std::string("vxmr-dict 1 utf-8\n") + c.entry + "entry 1 1 ok\n#\n";
    const std::string text_dup_first = std::string("vxmr-dict 1 utf-8\n") + "entry 1 1 ok\n#\n" + c.entry;
    const bool dup = std::string(c.name) == "duplicate";
    const bool at_end = std::string(c.name) == "file ends inside";
    const DictionaryLoad load = parse_dictionary(dup || at_end ? text_dup_first : text);
    // Skipped entries do not make the load fail; ok() stays true.
    ASSERT_TRUE(load.ok());
    ASSERT_EQ(load.skipped.size(), 1u);
    EXPECT_FALSE(load.skipped[0].reason.empty());
    EXPECT_EQ(load.skipped[0].line, dup || at_end ? 4 : c.line);
    EXPECT_NE(load.dictionary.find("ok"), nullptr);
    EXPECT_EQ(load.dictionary.size(), 1u);
  }
}

// Version 2: edge cells, and version 1 entries kept as they were beside new
// ones. A dictionary of version 1 entries only stays a version 1 file, so an
// older program still reads it.
TEST(Dictionary, Version2KeepsEdgesAndVersion1Entries) {
  // The version 2 header names the meaning of each cell character. In "+#+" over ".#.", '#' fills
  // ink (0,1,0,0,1,0) and '+' fills the separate edge mask (1,0,1,0,0,0). An "entry-v1" line keeps
  // version 1 rules inside a version 2 file.
  const char* v2 =
      "vxmr-dict 2 utf-8 #=ink +=edge .=background\n"
      "entry 3 2 日常\n"
      "+#+\n"
      ".#.\n"
      "entry-v1 2 1 旧\n"
      "##\n";
  const DictionaryLoad load = parse_dictionary(v2);
  ASSERT_TRUE(load.ok()) << load.error;
  EXPECT_TRUE(load.skipped.empty());
  const Glyph* now = load.dictionary.find("日常");
  const Glyph* old = load.dictionary.find("旧");
  ASSERT_TRUE(now && old);
  EXPECT_EQ(now->version, 2);
  EXPECT_EQ(now->ink, (std::vector<std::uint8_t>{0, 1, 0, 0, 1, 0}));
  EXPECT_EQ(now->edge, (std::vector<std::uint8_t>{1, 0, 1, 0, 0, 0}));
  EXPECT_TRUE(now->pattern.two_sided);
  EXPECT_EQ(old->version, 1);
  EXPECT_FALSE(old->pattern.two_sided);

  const std::string text = format_dictionary(load.dictionary);
  // With a version 2 entry present, the formatted file opens with kDictionaryHeader.
  EXPECT_EQ(text.substr(0, text.find('\n')), kDictionaryHeader);
  const DictionaryLoad again = parse_dictionary(text);
  ASSERT_TRUE(again.ok());
  ASSERT_TRUE(again.skipped.empty());
  for (const Glyph& g : load.dictionary.entries()) {
    const Glyph* h = again.dictionary.find(g.name);
    ASSERT_NE(h, nullptr) << g.name;
    EXPECT_EQ(h->ink, g.ink);
    EXPECT_EQ(h->edge, g.edge);
    EXPECT_EQ(h->version, g.version);
  }

  Dictionary only_old;
  only_old.put(*old);
  // 18 characters is exactly "vxmr-dict 1 utf-8\n", so a dictionary holding only version 1 entries
  // is written under the version 1 header.
  EXPECT_EQ(format_dictionary(only_old).substr(0, 18), "vxmr-dict 1 utf-8\n");

  // '+' is no cell of version 1, nor of a version 1 entry; an edge-only
  // entry could never be found.
  for (const char* bad : {"vxmr-dict 1 utf-8\nentry 2 1 a\n#+\n", "vxmr-dict 2 utf-8\nentry-v1 2 1 a\n#+\n",
                          "vxmr-dict 2 utf-8\nentry 2 1 a\n++\n"}) {
    const DictionaryLoad l = parse_dictionary(bad);
    // Each bad text still loads. Its single entry is skipped, leaving the dictionary empty.
    ASSERT_TRUE(l.ok()) << bad;
    EXPECT_EQ(l.skipped.size(), 1u) << bad;
    EXPECT_EQ(l.dictionary.size(), 0u) << bad;
  }
}

TEST(Dictionary, PutReplacesAndFilesRoundTrip) {
  Dictionary d;
  // put with a name already present replaces that entry, so size stays 2 and "主" ends with width
  // 2. remove returns true only when the name was there.
  d.put(make_glyph("主", 1, 1, {1}));
  d.put(make_glyph("日xp", 2, 1, {1, 0}));
  d.put(make_glyph("主", 2, 1, {1, 1}));
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d.find("主")->width, 2);
  EXPECT_TRUE(d.remove("日xp"));
  EXPECT_FALSE(d.remove("日xp"));
  EXPECT_EQ(d.find("日xp"), nullptr);
  EXPECT_NE(d.find("主"), nullptr);

  const test::TempDir tmp;
  // save_dictionary_file returns an empty string when it succeeds. Loading a file that does not
  // exist gives a failed load.
  ASSERT_EQ(save_dictionary_file(tmp.path / "text_lib.txt", d), "");
  const DictionaryLoad load = load_dictionary_file(tmp.path / "text_lib.txt");
  ASSERT_TRUE(load.ok()) << load.error;
  EXPECT_EQ(load.dictionary.find("主")->ink, (std::vector<std::uint8_t>{1, 1}));
  EXPECT_FALSE(load_dictionary_file(tmp.path / "missing.txt").ok());
}

}  // namespace
}  // namespace vxmr::scan
