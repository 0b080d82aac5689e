// vxmr-tool's commands, run as functions on files in a temporary folder.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/file_path.h"
#include "scan/bmp.h"
#include "real_font.h"
#include "scan/dictionary.h"
#include "scan/text_capture.h"
#include "scan_test_util.h"
#include "scan/search_picture.h"
#include "tools/tool_commands.h"

// The pictures are read back with the decoder of the same header-only
// library that writes them.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace vxmr::tool {
namespace {

using namespace scan::test;
using scan::Box;
using scan::kBoxLine;
using scan::kClosestColour;
using scan::kFoundColour;
using scan::kFrameLeft;
using scan::kFrameTop;
using scan::kPictureMargin;
using scan::kRegionColour;
using scan::panel_left;

// One run of the tool: its exit code and everything it wrote to each stream. first_line cuts at
// the first newline, and keeps all of out when there is none, because find then returns npos.
struct Outcome {
  int code;
  std::string out, err;
  std::string first_line() const { return out.substr(0, out.find('\n')); }
};

// The views point into args, which outlives the run_tool call. Output goes to string streams, so
// each test reads exactly what one command printed.
Outcome run(std::vector<std::string> args) {
  std::vector<std::string_view> views(args.begin(), args.end());
  std::ostringstream out, err;
  const int code = run_tool(views, out, err);
  return {code, out.str(), err.str()};
}

// Each test gets a fresh TempDir. at() turns a bare file name into the UTF-8 path inside it, the
// form the commands take as arguments.
class ToolTest : public ::testing::Test {
 protected:
  std::string at(const char* name) const { return vxmr::utf8_of(tmp_.path / name); }
  TempDir tmp_;
};

TEST_F(ToolTest, CropThenFindImage) {
  scan::Image frame(64, 40);
  frame.fill(kBlack);
  paste(frame, from_art({".......", ".RRRRR.", ".R.....", ".RRR...", ".R.....", "......."}), 40, 20);
  ASSERT_EQ(scan::write_bmp_file(tmp_.path / "frame.bmp", frame.view()), "");

  // Corners are X1 Y1 X2 Y2 with the far corner left out: 47-40 by 26-20 gives 7x6. That is the
  // whole pasted art, blank border included.
  Outcome c = run({"crop", at("frame.bmp"), "40", "20", "47", "26", at("f.bmp")});
  ASSERT_EQ(c.code, kExitOk) << c.err;
  // Candidates are separated by "|" and resolved in --dir. The first name does not exist, so a hit
  // on f.bmp reports index 1.
  Outcome f = run({"find-image", at("frame.bmp"), "0", "0", "64", "40", "nothing.bmp|f.bmp", "", "0.9", "--dir",
               vxmr::utf8_of(tmp_.path)});
  EXPECT_EQ(f.code, kExitOk) << f.err;
  // The answer is index|x|y: candidate 1 at the top-left corner where the art was pasted.
  EXPECT_EQ(f.first_line(), "1|40|20");
  EXPECT_NE(f.out.find("ms per search"), std::string::npos);
  EXPECT_NE(f.err.find("nothing.bmp"), std::string::npos) << "a missing file is reported";

  // An area 30 wide ends before x=40, so there is no match. The answer is -1 three times with
  // kExitNotFound, and the closest candidate is still named with its similarity.
  Outcome miss = run({"find-image", at("frame.bmp"), "0", "0", "30", "40", "f.bmp", "", "0.9", "--dir",
                  vxmr::utf8_of(tmp_.path)});
  EXPECT_EQ(miss.code, kExitNotFound);
  EXPECT_EQ(miss.first_line(), "-1|-1|-1");
  EXPECT_NE(miss.out.find("closest: f.bmp similarity"), std::string::npos) << miss.out;
}

TEST_F(ToolTest, DictAddThenFindTextAndCheck) {
  scan::Image frame(60, 30);
  frame.fill(kBlack);
  // The ink colour. Its channels are the first half of the "ff8888-000000" colour argument used
  // below.
  const scan::Argb pink = scan::argb(0xff, 0x88, 0x88);
  // 十 at (10, 5), 土 at (40, 5); a stray pixel of another colour inside the crop.
  const char* shi[] = {"..#..", "..#..", "#####", "..#..", "..#.."};
  // 土's first five rows are 十's rows; a sixth row adds the bottom bar.
  const char* tu[] = {"..#..", "..#..", "#####", "..#..", "..#..", "#####"};
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x)
      if (shi[y][x] == '#') frame.set(10 + x, 5 + y, pink);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 5; ++x)
      if (tu[y][x] == '#') frame.set(40 + x, 5 + y, pink);
  // This pixel falls inside the first crop (7..18, 2..13) but is not the ink colour. It must not
  // widen the entry, which stays 5x5.
  frame.set(8, 3, kWhite);
  ASSERT_EQ(scan::write_bmp_file(tmp_.path / "frame.bmp", frame.view()), "");

  // Crops with blank margins: entries are trimmed to their ink.
  Outcome a = run({"dict-add", at("frame.bmp"), "7", "2", "18", "13", "ff8888-000000", "十", at("dict.txt")});
  ASSERT_EQ(a.code, kExitOk) << a.err;
  EXPECT_NE(a.out.find("added 十 (5x5)"), std::string::npos) << a.out;
  Outcome b = run({"dict-add", at("frame.bmp"), "38", "3", "48", "14", "ff8888-000000", "土", at("dict.txt")});
  ASSERT_EQ(b.code, kExitOk) << b.err;
  // The same text added again replaces its entry rather than adding a second one.
  Outcome again = run({"dict-add", at("frame.bmp"), "38", "3", "48", "14", "ff8888-000000", "土", at("dict.txt")});
  EXPECT_NE(again.out.find("replaced 土"), std::string::npos);

  // The area starts at x=20, past 十 (x 10..14), so only 土 at (40,5) can be found.
  Outcome f = run({"find-text", at("frame.bmp"), "20", "0", "60", "30", "土", "ff8888-000000", "0.9", "--dict", at("dict.txt")});
  EXPECT_EQ(f.code, kExitOk) << f.err;
  EXPECT_EQ(f.first_line(), "0|40|5");
  // No pixel has this colour, so nothing is found, although the area covers 十.
  Outcome g = run({"find-text", at("frame.bmp"), "0", "0", "60", "30", "十", "00ff00-000000", "0.9", "--dict", at("dict.txt")});
  EXPECT_EQ(g.first_line(), "-1|-1|-1");

  // 十 is the top of 土, cut off by a bar: not ambiguous at 0.9, but at 0.5 it is.
  Outcome strict = run({"check-dict", at("dict.txt")});
  EXPECT_EQ(strict.code, kExitOk);
  EXPECT_NE(strict.out.find("0 ambiguous"), std::string::npos) << strict.out;
  // At 0.5, 十 matches the top five rows of 土, so the pair is reported.
  Outcome loose = run({"check-dict", at("dict.txt"), "0.5"});
  EXPECT_NE(loose.out.find("ambiguous: \"十\" matches inside \"土\""), std::string::npos) << loose.out;
}

// Anti-aliased labels: dict-add keeps the whole text and says so, the
// dictionary moves to version 2, the label is found on another panel, and
// check-dict reports an entry that is the start of another.
TEST_F(ToolTest, DictAddKeepsAntiAliasedTextAndCheckDictComparesIt) {
  // "推荐" is the start of "推荐升级". The two 铜矿 labels share their ending and differ only in their
  // first character, and the test expects no report for them.
  const char* texts[] = {"推荐升级", "推荐", "青铜矿", "黄铜矿"};
  const scan::Argb yellow = scan::argb(0xf0, 0xe0, 0x60);
  // sample stacks the four labels 24 pixels apart on one background. shown holds only the first
  // label, at (33,9), on another background.
  scan::Image sample(120, 100), shown(120, 40);
  sample.fill(scan::argb(0x20, 0x20, 0x20));
  shown.fill(scan::argb(0x1a, 0x2a, 0x4a));
  std::vector<scan::Area> areas;
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    const auto c = render_text(kWqyMicroHei, 14, texts[i]);
    ASSERT_TRUE(c) << "install " << kWqyMicroHei.package;
    // Label i is drawn at (10, 4+24i). Its area starts 3 pixels up and left and is 6 larger, so it
    // has a 3-pixel margin all round; for example, i=1 has text at y=28 and its area at y=25.
    draw_coverage(sample, *c, 10, 4 + 24 * int(i), yellow);
    areas.push_back({7, 1 + 24 * int(i), c->width + 6, c->height + 6});
    if (i == 0) draw_coverage(shown, *c, 33, 9, yellow);
  }
  ASSERT_EQ(scan::write_bmp_file(tmp_.path / "sample.bmp", sample.view()), "");
  ASSERT_EQ(scan::write_bmp_file(tmp_.path / "shown.bmp", shown.view()), "");
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    const scan::Area& a = areas[i];
    // The area goes in as corners, so X2 = x + width and Y2 = y + height.
    Outcome r = run({"dict-add", at("sample.bmp"), std::to_string(a.x), std::to_string(a.y),
                     std::to_string(a.x + a.width), std::to_string(a.y + a.height), "f0e060-202020", texts[i],
                     at("dict.txt")});
    ASSERT_EQ(r.code, kExitOk) << r.err;
    // For anti-aliased text, dict-add reports its coverage with wording that contains these two
    // fragments.
    EXPECT_NE(r.out.find("of the text's"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" edge"), std::string::npos) << r.out;
  }
  // Once these entries are added, the file's first line must be the current dictionary header.
  std::ifstream f(tmp_.path / "dict.txt");
  std::string header;
  std::getline(f, header);
  EXPECT_EQ(header, scan::kDictionaryHeader);

  // capture_text gives where the ink starts inside the sample. The label sits at (10,4) there and
  // at (33,9) in shown, so the expected hit is 33+(cap.x-10), 9+(cap.y-4); an ink start at x=11
  // gives x=34.
  const scan::TextCapture cap = scan::capture_text(sample.view(), areas[0], *scan::parse_colour_text("f0e060-202020"));
  Outcome found = run({"find-text", at("shown.bmp"), "0", "0", "120", "40", "推荐升级", "f0e060-202020", "0.9", "--dict",
                       at("dict.txt")});
  EXPECT_EQ(found.first_line(), "0|" + std::to_string(33 + cap.x - 10) + "|" + std::to_string(9 + cap.y - 4));

  Outcome check = run({"check-dict", at("dict.txt")});
  // An ambiguous pair makes check-dict exit with kExitNotFound. Exactly one pair is expected here.
  EXPECT_EQ(check.code, kExitNotFound);
  EXPECT_NE(check.out.find("ambiguous: \"推荐\" matches inside \"推荐升级\""), std::string::npos) << check.out;
  EXPECT_EQ(check.out.find("铜矿\" matches"), std::string::npos) << check.out;
  EXPECT_NE(check.out.find("1 ambiguous pairs"), std::string::npos) << check.out;
}

// A PNG read back as pixels.
struct Picture {
  // rgb holds width*height pixels, row by row, three bytes each, with no row padding.
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  scan::Argb at(int x, int y) const {
    // The byte offset is (y*width + x)*3, computed in size_t; in a 10-wide picture, (2,1) starts
    // at byte 36.
    const std::uint8_t* p = rgb.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
    return scan::argb(p[0], p[1], p[2]);
  }
};

// Reads the whole file and decodes it as three channels, whatever the PNG holds. If decoding
// fails, px is null and rgb stays empty, which callers test for.
Picture read_png(const std::filesystem::path& file) {
  std::ifstream f(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  Picture pic;
  int channels = 0;
  stbi_uc* px = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &pic.width,
                                      &pic.height, &channels, 3);
  // The pixels are copied out before the decoder's buffer is released on the next line.
  if (px) pic.rgb.assign(px, px + std::size_t(pic.width) * std::size_t(pic.height) * 3);
  stbi_image_free(px);
  return pic;
}

// --annotate: the frame as it was, the region's outline just outside it, a
// ring just outside the match (green) or the closest position (magenta), and
// for a search through a colour the region beside the frame as the search
// sees it: ink white, the rest black.
TEST_F(ToolTest, FindCommandsAnnotateTheFrame) {
  // A 7x6 shape, pasted intact at (40,20).
  const scan::Image f = from_art({".......", ".RRRRR.", ".R.....", ".RRR...", ".R.....", "......."});
  scan::Image frame(64, 40);
  frame.fill(kBlack);
  paste(frame, f, 40, 20);
  // A copy with four pixels off: too far for 0.9, the closest all the same.
  paste(frame, f, 6, 8);
  // Clears art row 1, columns 2..5, all ink, in the copy at (6,8). Four pixels differ, so that
  // copy misses 0.9 yet is the closest place within x 0..30.
  for (int x = 2; x < 6; ++x) frame.set(6 + x, 8 + 1, kBlack);
  const scan::Argb pink = scan::argb(0xff, 0x88, 0x88);
  // A bar at y=30 (x 20..24) and a stem at x=22 (y 28..32) share (22,30): 9 pink pixels, the count
  // checked at the end.
  for (int x = 0; x < 5; ++x) frame.set(20 + x, 30, pink), frame.set(22, 28 + x, pink);  // a 十 at (20, 28)
  ASSERT_EQ(scan::write_bmp_file(tmp_.path / "frame.bmp", frame.view()), "");
  ASSERT_EQ(scan::write_bmp_file(tmp_.path / "f.bmp", f.view()), "");
  // The crop 20..25 by 28..33 is exactly the 5x5 glyph.
  ASSERT_EQ(run({"dict-add", at("frame.bmp"), "20", "28", "25", "33", "ff8888-000000", "十", at("dict.txt")}).code, kExitOk);

  // region is the search area as x, y, width, height, derived from the corners (30..64 gives width
  // 34). mark is the box expected to be ringed, ring is its colour, and panel says whether the
  // colour view is drawn beside the frame.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int code;
    scan::Area region;
    Box mark;
    scan::Argb ring;
    bool panel;
  } cases[] = {
      {"found image",
       {"find-image", at("frame.bmp"), "30", "0", "64", "40", "f.bmp", "", "0.9", "--dir", vxmr::utf8_of(tmp_.path)},
       kExitOk, {30, 0, 34, 40}, {40, 20, 7, 6}, kFoundColour, false},
      {"missed image",
       {"find-image", at("frame.bmp"), "0", "0", "30", "40", "f.bmp", "", "0.9", "--dir", vxmr::utf8_of(tmp_.path)},
       kExitNotFound, {0, 0, 30, 40}, {6, 8, 7, 6}, kClosestColour, false},
      {"text", {"find-text", at("frame.bmp"), "10", "20", "50", "40", "十", "ff8888-000000", "0.9", "--dict", at("dict.txt")},
       kExitOk, {10, 20, 40, 20}, {20, 28, 5, 5}, kFoundColour, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.args;
    // Every case writes the same picture.png, overwriting the previous case's output before it is
    // read.
    args.insert(args.end(), {"--annotate", at("picture.png")});
    const Outcome o = run(args);
    ASSERT_EQ(o.code, c.code) << o.err;
    EXPECT_NE(o.out.find("annotated: " + at("picture.png")), std::string::npos) << o.out;
    const Picture pic = read_png(tmp_.path / "picture.png");
    ASSERT_FALSE(pic.rgb.empty()) << "not a PNG";
    // The picture must hold the frame at its offset and, when there is a panel, the region's width
    // plus the margin beside it.
    ASSERT_GE(pic.width, kFrameLeft + frame.width() + (c.panel ? c.region.width + kPictureMargin : 0));
    ASSERT_GE(pic.height, kFrameTop + frame.height());
    auto on_frame = [&](int x, int y) { return pic.at(kFrameLeft + x, kFrameTop + y); };

    // Pixels inside the mark, and below its ring (its label goes above), off the region's outline.
    auto untouched = [&](int x, int y) {
      // Inside the mark, the frame must be left as it was.
      const bool inside = x >= c.mark.x && x < c.mark.x + c.mark.width && y >= c.mark.y && y < c.mark.y + c.mark.height;
      // Rows from kBoxLine below the mark's bottom edge are past the ring; rows above it can hold
      // the label.
      const bool below = y >= c.mark.y + c.mark.height + kBoxLine;
      // The region's outline is one pixel outside the region on each side.
      const bool on_outline = x == c.region.x - 1 || x == c.region.x + c.region.width || y == c.region.y - 1 ||
                              y == c.region.y + c.region.height;
      return (inside || below) && !on_outline;
    };
    for (int y = 0; y < frame.height(); ++y)
      for (int x = 0; x < frame.width(); ++x)
        if (untouched(x, y)) {
          // The expected value is the frame pixel with its top byte forced to 0xff, the form in
          // which read-back colours are compared.
          ASSERT_EQ(on_frame(x, y), frame.at(x, y) | 0xff000000u) << x << "," << y;
        }
    // The midpoints of the left outline column and of the bottom outline row.
    EXPECT_EQ(on_frame(c.region.x - 1, c.region.y + c.region.height / 2), kRegionColour);
    EXPECT_EQ(on_frame(c.region.x + c.region.width / 2, c.region.y + c.region.height), kRegionColour);
    // The ring is kBoxLine pixels thick just outside the mark on the left, right and bottom; the
    // top is left unchecked, since the label goes there. For the found image, the right side is
    // columns 47 up to 46+kBoxLine.
    for (int d = 1; d <= kBoxLine; ++d) {
      EXPECT_EQ(on_frame(c.mark.x - d, c.mark.y + c.mark.height / 2), c.ring);
      EXPECT_EQ(on_frame(c.mark.x + c.mark.width - 1 + d, c.mark.y + c.mark.height / 2), c.ring);
      EXPECT_EQ(on_frame(c.mark.x + c.mark.width / 2, c.mark.y + c.mark.height - 1 + d), c.ring);
    }
    // Only the colour search draws the view beside the frame.
    if (!c.panel) continue;
    // The region as the search sees it, with the same marks.
    auto on_panel = [&](int x, int y) { return pic.at(panel_left(frame.view()) + x - c.region.x, kFrameTop + y - c.region.y); };
    int inked = 0;
    for (int y = c.region.y; y < c.region.y + c.region.height; ++y)
      for (int x = c.region.x; x < c.region.x + c.region.width; ++x)
        if (untouched(x, y)) {
          // Only pixels of the search colour are ink; the white pixels of the shapes must show as
          // black.
          const bool ink = frame.at(x, y) == pink;
          inked += ink;
          ASSERT_EQ(on_panel(x, y), ink ? kWhite : kBlack) << x << "," << y;
        }
    EXPECT_EQ(inked, 9) << "the strokes of 十";
    // The panel repeats the outline and the ring at the same offsets from the region.
    EXPECT_EQ(on_panel(c.region.x - 1, c.region.y + c.region.height / 2), kRegionColour);
    EXPECT_EQ(on_panel(c.mark.x - 1, c.mark.y + c.mark.height / 2), c.ring);
  }
}

TEST_F(ToolTest, CheckDictShowsSkippedEntries) {
  std::ofstream(tmp_.path / "d.txt") << "vxmr-dict 1 utf-8\nentry 2 1 ok\n##\nentry 3 1 bad\n#\n";
  Outcome r = run({"check-dict", at("d.txt")});
  EXPECT_EQ(r.code, kExitOk);
  EXPECT_NE(r.out.find(":4: skipped: row 1 has 1 characters, want 3"), std::string::npos) << r.out;
}

TEST_F(ToolTest, BadArgumentsAndFilesExitWithTwo) {
  // A 2x1 picture, so the crop from 5,5 to 9,9 lies wholly outside it.
  ASSERT_EQ(scan::write_bmp_file(tmp_.path / "f.bmp", from_art({"RB"}).view()), "");
  // Each case must fail with kExitError and a message: missing or unknown command, too few or
  // non-numeric arguments, missing files, a crop off the picture, an unknown option, find-text
  // without --dict, an empty text, --annotate without a path or into a folder that does not exist.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"no-such-command"},
      {"crop", at("f.bmp"), "0", "0", "1"},
      {"crop", at("f.bmp"), "0", "0", "x", "1", at("o.bmp")},
      {"crop", at("missing.bmp"), "0", "0", "1", "1", at("o.bmp")},
      {"crop", at("f.bmp"), "5", "5", "9", "9", at("o.bmp")},
      {"find-image", at("f.bmp"), "0", "0", "2", "1", "f.bmp", "", "zero"},
      {"find-image", at("f.bmp"), "0", "0", "2", "1", "f.bmp", "ff0000", "0.9"},
      {"find-image", at("f.bmp"), "0", "0", "2", "1", "f.bmp", "", "0.9", "--bogus", "x"},
      {"find-text", at("f.bmp"), "0", "0", "2", "1", "t", "ff0000-000000", "0.9"},
      {"find-text", at("f.bmp"), "0", "0", "2", "1", "t", "ff0000-000000", "0.9", "--dict", at("missing.txt")},
      {"dict-add", at("f.bmp"), "0", "0", "2", "1", "00ff00-000000", "x", at("d.txt")},  // no such colour
      {"dict-add", at("f.bmp"), "0", "0", "2", "1", "e02010-000000", "", at("d.txt")},
      {"check-dict", at("missing.txt")},
      {"find-image", at("f.bmp"), "0", "0", "2", "1", "f.bmp", "", "0.9", "--annotate"},
      {"find-image", at("f.bmp"), "0", "0", "2", "1", "f.bmp", "", "0.9", "--dir", vxmr::utf8_of(tmp_.path),
       "--annotate", at("no-such-folder/picture.png")},
  };
  for (const auto& c : cases) {
    std::string line;
    // The arguments joined by blanks name the failing case in the trace.
    for (const auto& a : c) line += a + " ";
    SCOPED_TRACE(line);
    const Outcome r = run(c);
    EXPECT_EQ(r.code, kExitError);
    EXPECT_FALSE(r.err.empty());
  }
  // Without a window system a live window cannot be searched: said, not crashed.
  const Outcome live = run({"find-image", "--window", "0x10", "0", "0", "10", "10", "a.bmp", "", "0.9"});
  EXPECT_EQ(live.code, kExitError);
  EXPECT_NE(live.err.find("--window"), std::string::npos);
  const Outcome help = run({"help"});
  EXPECT_EQ(help.code, kExitOk);
  // help succeeds and prints each command's usage, find-text's among them.
  EXPECT_NE(help.out.find("find-text (FRAME.bmp | --window HANDLE) X1 Y1 X2 Y2 TEXT COLOUR SIM --dict DICT"),
            std::string::npos);
}

}  // namespace
}  // namespace vxmr::tool
