// Which box a search's picture marks: what was found, else the closest
// position, each as large as what was compared there.
#include <gtest/gtest.h>

#include <vector>

#include "scan/search_picture.h"

namespace vxmr::scan {
namespace {

// 十 (5 x 5) and 王 (5 x 6): "十王" has no entry of its own and is found as
// its characters side by side.
const char* kDictionary =
    "vxmr-dict 1 utf-8\n"
    "entry 5 5 十\n"
    "..#..\n"
    "..#..\n"
    "#####\n"
    "..#..\n"
    "..#..\n"
    "\n"
    "entry 5 6 王\n"
    "#####\n"
    "..#..\n"
    "#####\n"
    "..#..\n"
    "..#..\n"
    "#####\n";

void expect_box(const std::optional<Box>& got, const std::optional<Box>& want) {
  ASSERT_EQ(got.has_value(), want.has_value());
  if (!want) return;
  EXPECT_EQ(got->x, want->x);
  EXPECT_EQ(got->y, want->y);
  EXPECT_EQ(got->width, want->width);
  EXPECT_EQ(got->height, want->height);
}

TEST(SearchPicture, MarksTheTextFoundWholeAndTheNearMissAsTheEntryMeasured) {
  const DictionaryLoad load = parse_dictionary(kDictionary);
  ASSERT_TRUE(load.ok()) << load.error;
  struct Case {
    const char* name;
    FindResult found;
    TextNearMiss closest;
    std::optional<Box> want_found, want_closest;
    double similarity;
  } cases[] = {
      {"found: the whole text", {0, 3, 4}, {}, Box{3, 4, 10, 6}, std::nullopt, 0},
      // The near miss of a composed text measures its first character only.
      {"missed: its first character", {}, {true, "十", 7, 8, 0.7}, std::nullopt, Box{7, 8, 5, 5}, 0.7},
      {"found, with a near miss given too: the find", {0, 3, 4}, {true, "十", 7, 8, 0.7}, Box{3, 4, 10, 6},
       std::nullopt, 0},
      {"missed, nothing fits: no mark", {}, {}, std::nullopt, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SearchPicture p;
    mark_answer(p, load.dictionary, "十王", c.found, c.closest);
    expect_box(p.found, c.want_found);
    expect_box(p.closest, c.want_closest);
    EXPECT_EQ(p.similarity, c.similarity);
  }
}

TEST(SearchPicture, MarksTheImageFoundOrTheClosestAsLargeAsItsReference) {
  Image small(4, 3), large(9, 7);
  const auto a = prepare_image(std::move(small)), b = prepare_image(std::move(large));
  const std::vector<const PreparedImage*> list = {a.get(), b.get()};
  SearchPicture found, missed;
  mark_answer(found, list, FindResult{1, 2, 3}, NearMiss{0, 5, 5, 0.9});
  expect_box(found.found, Box{2, 3, 9, 7});
  expect_box(found.closest, std::nullopt);
  mark_answer(missed, list, FindResult{}, NearMiss{0, 5, 6, 0.6});
  expect_box(missed.found, std::nullopt);
  expect_box(missed.closest, Box{5, 6, 4, 3});
  EXPECT_EQ(missed.similarity, 0.6);
}

}  // namespace
}  // namespace vxmr::scan
