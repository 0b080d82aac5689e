// The world against the real search engine: references cropped from frames
// (what the reference BMP files and dictionary entries will hold) are found
// by every search the routines make exactly where the element is, and
// nowhere else, in every stage, look, placement and noise.
#include <gtest/gtest.h>

#include <map>

#include "scan/dictionary.h"
#include "scan/image_search.h"
#include "scan/text_capture.h"
#include "scan/text_search.h"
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

void check_stages(const std::string& settings, const References& refs, Look look) {
  for (Stage& s : make_stages(settings)) {
    SCOPED_TRACE(s.label);
    World& w = *s.world;
    const scan::Image& f = w.frame();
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
                                search.colour, 0.9);
          if (got.found()) got.index = 0;
          if (want.found()) want.index = 0;
        } else {
          std::vector<const scan::PreparedImage*> list;
          for (const std::string& n : names) {
            const auto it = refs.images.find(reference_name(n, ElementKind::Image, look));
            list.push_back(it == refs.images.end() ? nullptr : it->second.get());
          }
          got = scan::find_image(f.view(), sr, list, search.colour, 0.9);
        }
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

}  // namespace
}  // namespace vxmr::sim::testing
