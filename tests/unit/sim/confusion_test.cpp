// The world against the real search engine: references cropped from frames
// (what the reference BMP files and dictionary entries will hold) are found
// by every search the routines make exactly where the element is, and
// nowhere else, in every stage, look, placement and noise.
#include <gtest/gtest.h>

#include <map>

#include "scan/dictionary.h"
#include "scan/game_scale.h"
#include "scan/scale_finder.h"
#include "scan/image_search.h"
#include "scan/text_capture.h"
#include "scan/text_search.h"
#include "sim/zoom.h"
#include "stages.h"

namespace vxmr::sim::testing {
namespace {

// One search of a routine.
struct Search {
  const char* names;  // plain names joined by '|'
  const char* colour;  // "" or a colour text
  enum Where { Full, RightQuarter, BesideBanner, BesideHeading } where;
  bool text;
};

const Search kSearches[] = {
    {"renwu", "", Search::Full, false},
    {"shiyong|zhuangbei|xianzailingqu|querengenggai", "000000-c6c2b4", Search::Full, false},
    {"shiyong|zhuangbei|xianzailingqu|querengenggai", "", Search::Full, false},
    {"wancheng|shiyong|shiyong2|zhuangbei|kaiqi|jixu|huodezuoji|shenjiangboss", "fffc00-040403", Search::Full, false},
    {"日", "ff8888-000000", Search::RightQuarter, true},
    {"主", "ff8888-000000", Search::RightQuarter, true},
    {"guanghangongxunbaokaiqi|tuichubaozang", "", Search::Full, false},
    {"guanghangongxunbaokaiqi", "", Search::Full, false},
    {"lijicanyuda", "", Search::Full, false},
    {"guanghangongxunbao", "", Search::Full, false},
    {"lijicanyu", "", Search::Full, false},
    {"二十二十", "ffffff-000000", Search::Full, true},
    {"二十二十", "ffffff-000000", Search::RightQuarter, true},
    {"青铜矿", "ffd700-000000", Search::RightQuarter, true},
    {"黄金矿", "ff9912-000000", Search::RightQuarter, true},
    {"水晶石", "00ff00-000000", Search::RightQuarter, true},
    {"蓝水晶", "1e99ff-000000", Search::RightQuarter, true},
    {"火焰石", "ff4500-000000", Search::RightQuarter, true},
    {"红宝石", "9933fa-000000", Search::RightQuarter, true},
    {"tuichubaozang", "", Search::Full, false},
    {"guanbi", "9b7d44-000000", Search::BesideBanner, false},
    {"goumaiyaopin", "", Search::Full, false},
    {"querendakai", "", Search::Full, false},
    {"goumai", "", Search::RightQuarter, false},
    {"guanbi", "", Search::Full, false},
    {"huichengfuhuo", "", Search::Full, false},
    {"bianqiang", "", Search::Full, false},
    {"推荐升级", "00ff00-031a00", Search::Full, true},
    {"jineng", "9b7d44-000000", Search::Full, false},
    {"guanbi", "", Search::BesideHeading, false},
    {"shengji", "9b7d44-000000", Search::Full, false},
    {"chonglianjie", "", Search::Full, false},
    {"jinruyouxi", "", Search::Full, false},
};

std::vector<std::string> split(std::string_view s) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i)
    if (i == s.size() || s[i] == '|') {
      out.emplace_back(s.substr(start, i - start));
      start = i + 1;
    }
  return out;
}

// References of one look, cut from the plain-placement stages over a flat
// world as scripts/make-assets.sh cuts them: texts by dict-add's capture,
// from their box and a margin of what lies round them, through their colour.
struct References {
  std::map<std::string, std::shared_ptr<const scan::PreparedImage>> images;
  scan::Dictionary dictionary;
};

constexpr int kTextMargin = 3;

void cut_references(const std::string& look, References& refs) {
  for (Stage& s : make_stages("look " + look + "\nworld flat\n")) {
    const scan::Image& f = s.world->frame();
    for (const ElementBox& e : s.world->visible_elements()) {
      if (e.kind == ElementKind::Image) {
        if (!refs.images.count(e.reference)) refs.images[e.reference] = scan::prepare_image(scan::copy_area(f.view(), {e.rect.x, e.rect.y, e.rect.w, e.rect.h}));
        continue;
      }
      if (refs.dictionary.find(e.reference)) continue;
      const scan::Area around = scan::clip_region({e.rect.x - kTextMargin, e.rect.y - kTextMargin,
                                                   e.rect.right() + kTextMargin, e.rect.bottom() + kTextMargin},
                                                  f.width(), f.height());
      const scan::TextCapture cap = scan::capture_text(f.view(), around, {scan::rgb_of(e.colour), 0});
      ASSERT_TRUE(cap.ok()) << e.reference << ": " << cap.error;
      refs.dictionary.put(scan::make_glyph_v2(e.reference, cap.width, cap.height, cap.ink, cap.edge));
    }
  }
}

std::vector<Rect> regions_of(const Search& search, const World& w, const std::vector<ElementBox>& els) {
  const int quarter = int(double(w.width()) / 4 * 3);
  const Rect frame{0, 0, w.width(), w.height()};
  switch (search.where) {
    case Search::Full: return {frame};
    case Search::RightQuarter: return {{quarter, 0, w.width() - quarter, w.height()}};
    case Search::BesideBanner:
      if (const ElementBox* b = element(els, "guanghangongxunbaokaiqi"))
        return {{b->rect.x, b->rect.y - 20, w.width() - b->rect.x, 60}};
      return {};
    case Search::BesideHeading:
      if (const ElementBox* h = element(els, "jineng")) return {{h->rect.x, h->rect.y - 20, w.width() - h->rect.x, 50}};
      return {};
  }
  return {};
}

// How a stage's frame reaches the searches: at 100 %, or zoomed as the
// browser shows it and brought back to the game's size as the assistant does.
struct Zoomed {
  double scale = 1;
  ZoomFilter filter = ZoomFilter::Smooth;
};

void check_stages(const std::string& settings, const References& refs, Look look, const Zoomed& zoom = {}) {
  for (Stage& s : make_stages(settings)) {
    SCOPED_TRACE(s.label);
    World& w = *s.world;
    scan::Image brought_back;
    scan::Spread spread;
    if (zoom.scale != 1) {
      ZoomedView view(w.width(), w.height(), zoom.scale, zoom.filter);
      const scan::Image& shown = view.show(w.frame());
      const scan::GameScale scale(shown.width(), shown.height(), w.width(), w.height(), zoom.scale);
      ASSERT_EQ(scale.game_width(), w.width());
      ASSERT_EQ(scale.game_height(), w.height());
      ASSERT_TRUE(scale.bring_back(shown.view(), brought_back));
      spread = scale.spread();
    }
    const scan::Image& f = zoom.scale != 1 ? brought_back : w.frame();
    const auto els = w.visible_elements();

    // Band searches are made only when what the band hangs on is on screen.
    for (const Search& search : kSearches)
      for (const Rect& region : regions_of(search, w, els)) {
        SCOPED_TRACE(std::string(search.names) + " " + search.colour);
        const scan::Region sr{region.x, region.y, region.right(), region.bottom()};

        // What a perfect engine reports: the first listed name with an element
        // inside the region, at its topmost-leftmost element.
        const auto names = split(search.names);
        scan::FindResult want;
        for (std::size_t i = 0; i < names.size() && !want.found(); ++i)
          for (const ElementBox& e : els)
            if (e.name == names[i] && region.contains(e.rect) &&
                (!want.found() || e.rect.y < want.y || (e.rect.y == want.y && e.rect.x < want.x)))
              want = {int(i), e.rect.x, e.rect.y};

        scan::FindResult got;
        if (search.text) {
          got = scan::find_text(f.view(), sr, refs.dictionary, reference_name(names[0], ElementKind::Text, look),
                                *scan::parse_colour_text(search.colour), 0.9, spread);
          if (got.found()) got.index = 0;
          if (want.found()) want.index = 0;
        } else {
          std::vector<const scan::PreparedImage*> list;
          for (const std::string& n : names) {
            const auto it = refs.images.find(reference_name(n, ElementKind::Image, look));
            list.push_back(it == refs.images.end() ? nullptr : it->second.get());
          }
          std::optional<scan::ColourTarget> colour;
          if (*search.colour) colour = scan::parse_colour_text(search.colour);
          got = scan::find_image(f.view(), sr, list, colour, 0.9, spread);
        }
        // Brought back from another scale, an element's corner may lie a
        // pixel off, as the browser's picture put it between two.
        if (zoom.scale != 1 && got.found() && want.found() && got.index == want.index && std::abs(got.x - want.x) <= 1 &&
            std::abs(got.y - want.y) <= 1)
          got = want;
        // Anti-aliased text: its box is where its coverage starts to count,
        // which a capture may put a pixel further in or out.
        if (search.text && text_style(look).smooth && got.found() && want.found() && std::abs(got.x - want.x) <= 1 &&
            std::abs(got.y - want.y) <= 1)
          got = want;
        EXPECT_EQ(got, want) << "got " << scan::format_find_result(got) << ", want " << scan::format_find_result(want);
      }
  }
}

struct ConfusionCase {
  const char* label;
  const char* look;
  const char* more;
};
void PrintTo(const ConfusionCase& c, std::ostream* os) { *os << c.label; }

class Confusion : public ::testing::TestWithParam<ConfusionCase> {};

TEST_P(Confusion, EverySearchFindsItsElementAndNothingElse) {
  const ConfusionCase v = GetParam();
  References refs;
  ASSERT_NO_FATAL_FAILURE(cut_references(v.look, refs));
  check_stages(std::string("look ") + v.look + "\n" + v.more, refs, *parse_look(v.look));
}

INSTANTIATE_TEST_SUITE_P(Looks, Confusion,
                         ::testing::Values(ConfusionCase{"plain_fixed", "plain", ""},
                                           ConfusionCase{"xp_fixed", "xp", ""},
                                           ConfusionCase{"plain_random_noise", "plain", "placement random\nseed 8\nnoise 35\n"},
                                           ConfusionCase{"xp_random_large", "xp",
                                                         "placement random\nseed 23\nsize 1280 800\nnoise 10\n"}),
                         [](const auto& info) { return std::string(info.param.label); });

// The same searches on every stage zoomed as a browser zooms it, each look,
// at zooms that are recognised (67 to 90 %, 110 % and from 116 %;
// scan/scale_finder.h).
struct ZoomCase {
  const char* label;
  double scale;
  ZoomFilter filter;
  const char* look = nullptr;  // one look only (nullptr: each); below 100 % a look's stages cost as much as all of another zoom's
};
void PrintTo(const ZoomCase& c, std::ostream* os) { *os << c.label; }

class ZoomedConfusion : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomedConfusion, EverySearchFindsItsElementAndNothingElse) {
  const ZoomCase z = GetParam();
  for (const char* look : {"plain", "xp"}) {
    if (z.look && std::string_view(z.look) != look) continue;
    SCOPED_TRACE(look);
    References refs;
    ASSERT_NO_FATAL_FAILURE(cut_references(look, refs));
    check_stages(std::string("look ") + look + "\n", refs, *parse_look(look), {z.scale, z.filter});
  }
}

INSTANTIATE_TEST_SUITE_P(Zooms, ZoomedConfusion,
                         ::testing::Values(ZoomCase{"z67_plain", 0.67, ZoomFilter::Smooth, "plain"}, ZoomCase{"z67_xp", 0.67, ZoomFilter::Smooth, "xp"},
                                           ZoomCase{"z80_plain", 0.8, ZoomFilter::Smooth, "plain"}, ZoomCase{"z80_xp", 0.8, ZoomFilter::Smooth, "xp"},
                                           ZoomCase{"z90_plain", 0.9, ZoomFilter::Smooth, "plain"}, ZoomCase{"z90_xp", 0.9, ZoomFilter::Smooth, "xp"},
                                           ZoomCase{"z110", 1.1, ZoomFilter::Smooth}, ZoomCase{"z120", 1.2, ZoomFilter::Smooth},
                                           ZoomCase{"z125", 1.25, ZoomFilter::Smooth}, ZoomCase{"z150", 1.5, ZoomFilter::Smooth},
                                           ZoomCase{"z175", 1.75, ZoomFilter::Smooth}, ZoomCase{"z200", 2.0, ZoomFilter::Smooth},
                                           ZoomCase{"z150_sharp", 1.5, ZoomFilter::Sharp},
                                           ZoomCase{"z200_sharp", 2.0, ZoomFilter::Sharp}),
                         [](const auto& info) { return std::string(info.param.label); });

// The scale of each zoom is found from the landmarks, exactly enough that the
// game's size comes back; a screen without them has no scale.
TEST(ScaleFinder, FindsEachZoomFromTheLandmarksAndNoneWithoutThem) {
  for (const char* look : {"plain", "xp"}) {
    SCOPED_TRACE(look);
    References refs;
    ASSERT_NO_FATAL_FAILURE(cut_references(look, refs));
    const Look l = *parse_look(look);
    std::vector<const scan::PreparedImage*> landmarks;
    for (const char* n : {"bianqiang", "renwu"})
      landmarks.push_back(refs.images.at(reference_name(n, ElementKind::Image, l)).get());
    auto stages = make_stages(std::string("look ") + look + "\n");
    ASSERT_FALSE(stages.empty());
    World& w = *stages.front().world;
    const ZoomCase cases[] = {{"100", 1.0, ZoomFilter::Smooth},
                              {"67", 0.67, ZoomFilter::Smooth},
                              {"80", 0.8, ZoomFilter::Smooth},
                              {"90", 0.9, ZoomFilter::Smooth},
                              {"110", 1.1, ZoomFilter::Smooth},
                              {"125", 1.25, ZoomFilter::Smooth},
                              {"200 sharp", 2.0, ZoomFilter::Sharp},
                              {"125 at 120 dpi", 1.5625, ZoomFilter::Smooth},
                              // Zooms between a browser's steps: the window's
                              // size says them, not a step nearby.
                              {"68", 0.68, ZoomFilter::Smooth},
                              {"97", 0.97, ZoomFilter::Smooth},
                              {"137", 1.37, ZoomFilter::Smooth},
                              {"170", 1.7, ZoomFilter::Smooth},
                              {"171 sharp", 1.71, ZoomFilter::Sharp}};
    for (const ZoomCase& z : cases) {
      SCOPED_TRACE(z.label);
      ZoomedView view(w.width(), w.height(), z.scale, z.filter);
      const scan::Image& shown = view.show(w.frame());
      const scan::ScaleFit fit = scan::find_scale(shown.view(), landmarks, 0.9);
      ASSERT_TRUE(fit.found);
      const scan::GameScale scale(shown.width(), shown.height(), fit.scale);
      EXPECT_EQ(scale.game_width(), w.width()) << fit.scale;
      EXPECT_EQ(scale.game_height(), w.height()) << fit.scale;
      EXPECT_NEAR(fit.scale, z.scale, 1e-9);
      EXPECT_EQ(fit.game, (scan::GameSize{w.width(), w.height()})) << fit.scale;
    }
    // Just above 100 % and below 67 %, a zoom is not recognised
    // (scan/scale_finder.h).
    for (double small : {0.5, 1.05, 1.08}) {
      ZoomedView view(w.width(), w.height(), small, ZoomFilter::Smooth);
      EXPECT_FALSE(scan::find_scale(view.show(w.frame()).view(), landmarks, 0.9, scan::ScaleSearch::kLikely).found)
          << small;
    }
    // Not recognised, a start's thorough search still names the scale the
    // screen most likely is: the one the window's size says.
    {
      ZoomedView view(w.width(), w.height(), 1.08, ZoomFilter::Smooth);
      const scan::ScaleFit best = scan::find_scale(view.show(w.frame()).view(), landmarks, 0.9);
      EXPECT_FALSE(best.found);
      EXPECT_DOUBLE_EQ(best.scale, 1.08);
      EXPECT_GT(best.similarity, 0.5);
    }
    // The same game with the landmarks painted over.
    scan::Image covered = w.frame();
    for (const ElementBox& e : w.visible_elements())
      if (e.name == "bianqiang" || e.name == "renwu")
        for (int y = e.rect.y; y < e.rect.bottom(); ++y)
          for (int x = e.rect.x; x < e.rect.right(); ++x) covered.set(x, y, scan::argb(40, 40, 40));
    ZoomedView view(w.width(), w.height(), 1.25, ZoomFilter::Smooth);
    const scan::ScaleFit none = scan::find_scale(view.show(covered).view(), landmarks, 0.9, scan::ScaleSearch::kLikely);
    EXPECT_FALSE(none.found);
  }
}

}  // namespace
}  // namespace vxmr::sim::testing
