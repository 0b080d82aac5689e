/*
 * Tests a cache of reference BMP files and the Scanner that looks them up by name inside a
 * resource folder. TemplateCache takes a check interval: with 0ms each get looks at the file on
 * disk again, while within a longer interval it returns what it already holds without looking. get
 * returns a pointer, or nullptr for a missing, undecodable, oversized or out-of-folder name.
 * loads() counts decodes, and refused() lists each refused file with its reason. The Scanner cases
 * check the "index|x|y" result of a pipe-separated file list, and that a failed dictionary load
 * leaves the earlier dictionary in place.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "base/file_path.h"
#include "scan/bmp.h"
#include "scan/scanner.h"
#include "scan/template_cache.h"
#include "scan_test_util.h"

namespace vxmr::scan {
namespace {

using namespace test;
using namespace std::chrono_literals;

TEST(TemplateCache, LoadsOnceAndNoticesChangedFiles) {
  const TempDir tmp;
  const Image a = from_art({"RB", ".."}), b = from_art({"BBB", "RRR"});
  ASSERT_EQ(write_bmp_file(tmp.path / "a.bmp", a.view()), "");

  TemplateCache cache(0ms);  // stat on every use
  auto first = cache.get(tmp.path, "a.bmp");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->image, a);
  // Each repeated get returns the very same pointer and loads() stays at 1, so an unchanged file
  // is decoded only once.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(cache.get(tmp.path, "a.bmp"), first);
  EXPECT_EQ(cache.loads(), 1u);

  // Replaced by a file of another size: reloaded.
  ASSERT_EQ(write_bmp_file(tmp.path / "a.bmp", b.view()), "");
  // b is 3 x 2 against a's 2 x 2, so the file on disk changes size and the next get reloads it.
  auto second = cache.get(tmp.path, "a.bmp");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->image, b);
  EXPECT_EQ(cache.loads(), 2u);
  EXPECT_EQ(first->image, a) << "holders of the old image keep it";

  // Same size, new modification time: reloaded too.
  std::filesystem::last_write_time(tmp.path / "a.bmp", std::filesystem::last_write_time(tmp.path / "a.bmp") + 5s);
  // The content is still image b, yet a new pointer comes back, so the modification time alone
  // triggers the reload.
  EXPECT_NE(cache.get(tmp.path, "a.bmp"), second);
  EXPECT_EQ(cache.loads(), 3u);
}

TEST(TemplateCache, WithinTheIntervalNothingIsChecked) {
  const TempDir tmp;
  ASSERT_EQ(write_bmp_file(tmp.path / "a.bmp", from_art({"R"}).view()), "");
  TemplateCache cache(1h);
  auto first = cache.get(tmp.path, "a.bmp");
  std::filesystem::remove(tmp.path / "a.bmp");
  // With an hour's interval the deletion goes unseen and the cached pointer is still handed out.
  EXPECT_EQ(cache.get(tmp.path, "a.bmp"), first) << "a deleted file is not looked at within the interval";
  EXPECT_EQ(cache.loads(), 1u);
}

TEST(TemplateCache, MissingOrBrokenFilesAreNotFound) {
  const TempDir tmp;
  {
    // The temporary stream is closed at the end of its statement, so the broken file is complete
    // before the cache reads it.
    std::ofstream(tmp.path / "broken.bmp") << "BM not really";
  }
  TemplateCache cache(0ms);
  EXPECT_EQ(cache.get(tmp.path, "missing.bmp"), nullptr);
  EXPECT_EQ(cache.get(tmp.path, "broken.bmp"), nullptr);
  EXPECT_EQ(cache.get(tmp.path, ""), nullptr);
  // A missing file that appears later is picked up.
  ASSERT_EQ(write_bmp_file(tmp.path / "missing.bmp", from_art({"G"}).view()), "");
  // A nullptr for a missing name is not remembered: with 0ms the next get finds the newly written
  // file.
  EXPECT_NE(cache.get(tmp.path, "missing.bmp"), nullptr);
}

// A BMP the decoder accepts but that is larger than any game frame is
// refused before it is prepared, named with its reason; one at the limit is
// used.
TEST(TemplateCache, RefusesReferencesLargerThanAnyFrameAndSaysWhy) {
  const TempDir tmp;
  struct Case {
    const char* file;
    int width, height;
    bool used;
  };
  const Case cases[] = {
      {"wide.bmp", kMaxReferenceSide + 1, 4, false},
      {"many.bmp", 1100, 1000, false},
      {"limit.bmp", 1024, 1024, true},
  };
  for (const Case& c : cases) {
    Image im(c.width, c.height);
    im.fill(argb(10, 20, 30));
    im.set(c.width / 2, c.height / 2, argb(200, 0, 0));
    ASSERT_EQ(write_bmp_file(tmp.path / c.file, im.view()), "");
  }
  {
    std::ofstream(tmp.path / "broken.bmp") << "BM not really";
  }
  TemplateCache cache;
  for (const Case& c : cases) EXPECT_EQ(cache.get(tmp.path, c.file) != nullptr, c.used) << c.file;
  EXPECT_EQ(cache.get(tmp.path, "broken.bmp"), nullptr);
  EXPECT_EQ(cache.get(tmp.path, "missing.bmp"), nullptr);

  auto refused = cache.refused();
  std::sort(refused.begin(), refused.end());
  // Sorted by name, the three refusals are broken, many and wide; missing.bmp is absent from the
  // list.
  ASSERT_EQ(refused.size(), 3u) << "a missing file is not refused, only absent";
  EXPECT_NE(refused[0].find("broken.bmp: "), std::string::npos) << refused[0];
  EXPECT_NE(refused[1].find("many.bmp: reference image 1100 x 1000 is larger than any game frame"), std::string::npos)
      << refused[1];
  EXPECT_NE(refused[2].find("wide.bmp: reference image 2049 x 4 is larger"), std::string::npos) << refused[2];
}

// Names that lead out of the reference folder are refused, though the file
// they name exists and is a good BMP; a subfolder is fine.
TEST(TemplateCache, NamesStayInsideTheFolder) {
  const TempDir tmp;
  std::filesystem::create_directories(tmp.path / "refs" / "sub");
  const Image g = from_art({"G"});
  ASSERT_EQ(write_bmp_file(tmp.path / "secret.bmp", g.view()), "");
  ASSERT_EQ(write_bmp_file(tmp.path / "refs" / "sub" / "ok.bmp", g.view()), "");
  const std::filesystem::path folder = tmp.path / "refs";
  TemplateCache cache;
  const std::string absolute = utf8_of(tmp.path / "secret.bmp");
  // "sub/../../secret.bmp" starts inside a subfolder but climbs out past the folder itself, and
  // the absolute path names the same file directly. All three return nullptr.
  for (const std::string& name : {std::string("../secret.bmp"), std::string("sub/../../secret.bmp"), absolute}) {
    EXPECT_EQ(cache.get(folder, name), nullptr) << name;
  }
  EXPECT_NE(cache.get(folder, "sub/ok.bmp"), nullptr);
  // Each name that escapes the folder is recorded in refused(), unlike a file that is simply
  // missing.
  EXPECT_EQ(cache.refused().size(), 3u);
}

TEST(Scanner, SearchesByNamesRelativeToResourceFolder) {
  const TempDir tmp;
  const Image icon = from_art({".....", ".RRR.", ".R.B.", ".RRR.", "....."});
  ASSERT_EQ(write_bmp_file(tmp.path / "renwu.bmp", icon.view()), "");
  ASSERT_EQ(write_bmp_file(tmp.path / "任务_xp.bmp", icon.view(), BmpBits::k32), "");  // UTF-8 file names
  Image frame(50, 30);
  frame.fill(kBlack);
  // The icon is pasted at 31,17, which every case that finds it reports.
  paste(frame, icon, 31, 17);

  Scanner s(0ms);
  s.set_resource_path(utf8_of(tmp.path));
  struct Case {
    const char* files;
    const char* want;
  } cases[] = {
      {"renwu.bmp", "0|31|17"},
      {"missing.bmp|renwu.bmp", "1|31|17"},
      {"任务_xp.bmp", "0|31|17"},
      {"|renwu.bmp", "1|31|17"},
      {"missing.bmp", "-1|-1|-1"},
      {"", "-1|-1|-1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(format_find_result(s.find_image(frame.view(), {0, 0, 50, 30}, c.files, "", 0.9)), c.want) << c.files;

  // The dictionary slot: nothing before it is loaded; a refused file keeps the old one.
  Image text = frame;
  // A single pixel of the searched colour, which the one-pixel entry 点 written below matches at
  // 5,5.
  text.set(5, 5, argb(0xff, 0x88, 0x88));
  EXPECT_FALSE(s.find_text(text.view(), {0, 0, 50, 30}, "点", "ff8888-000000", 0.9).found());
  {
    std::ofstream(tmp.path / "text_lib.txt") << "vxmr-dict 1 utf-8\nentry 1 1 点\n#\n";
    std::ofstream(tmp.path / "bad.txt") << "not a dictionary\n";
  }
  EXPECT_TRUE(s.load_dictionary(utf8_of(tmp.path / "text_lib.txt")).ok());
  EXPECT_EQ(format_find_result(s.find_text(text.view(), {0, 0, 50, 30}, "点", "ff8888-000000", 0.9)), "0|5|5");
  EXPECT_FALSE(s.load_dictionary(utf8_of(tmp.path / "bad.txt")).ok());
  // The bad file's load failed, so the dictionary loaded from text_lib.txt is still used and 点 is
  // still found.
  EXPECT_TRUE(s.find_text(text.view(), {0, 0, 50, 30}, "点", "ff8888-000000", 0.9).found());
}

TEST(Scanner, SplitsFileLists) {
  EXPECT_EQ(split_file_list(""), std::vector<std::string_view>{});
  EXPECT_EQ(split_file_list("a.bmp"), std::vector<std::string_view>{"a.bmp"});
  // A trailing bar yields a trailing empty name, while an empty string yields no names at all.
  EXPECT_EQ(split_file_list("a|b|"), (std::vector<std::string_view>{"a", "b", ""}));
}

}  // namespace
}  // namespace vxmr::scan
