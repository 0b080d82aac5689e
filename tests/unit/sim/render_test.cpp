// What the frames look like: every element shows, keeps the pixel rules the
// assistant's searches rely on, owns its caption colour, survives noise, and
// renders to the same bytes every time.
#include <gtest/gtest.h>

#include <set>

#include "sim/font.h"
#include "sim/scene.h"
#include "sim/smooth_font.h"
#include "stages.h"

namespace vxmr::sim::testing {
namespace {

using scan::Argb;

bool within(Argb p, Argb colour, Argb tolerance) {
  if (tolerance == 0) return scan::rgb_of(p) == colour;
  for (int shift : {16, 8, 0}) {
    const int a = int((p >> shift) & 0xff), c = int((colour >> shift) & 0xff), t = int((tolerance >> shift) & 0xff);
    if (std::abs(a - c) > t) return false;
  }
  return true;
}

std::uint64_t fnv1a(const scan::Image& img) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (std::size_t i = 0; i < img.byte_size(); ++i) h = (h ^ img.bytes()[i]) * 0x100000001b3ull;
  return h;
}

const std::set<std::string> kAllElements = {
    "renwu",        "shiyong",      "zhuangbei",     "xianzailingqu", "querengenggai",
    "wancheng",     "shiyong2",     "kaiqi",         "jixu",          "huodezuoji",
    "shenjiangboss", "guanghangongxunbaokaiqi", "lijicanyuda", "lijicanyu", "guanghangongxunbao",
    "tuichubaozang", "guanbi",      "goumaiyaopin",  "querendakai",   "goumai",
    "huichengfuhuo", "bianqiang",   "jineng",        "shengji",       "日",
    "主",           "推荐升级",     "二十二十",      "青铜矿",        "黄金矿",
    "水晶石",       "蓝水晶",       "火焰石",        "红宝石",       "chonglianjie", "jinruyouxi"};

TEST(Render, StagesShowEveryElementWithItsLooksReference) {
  for (const char* look : {"plain", "xp"}) {
    SCOPED_TRACE(look);
    std::set<std::string> seen;
    for (const Stage& s : make_stages(std::string("look ") + look + "\n"))
      for (const ElementBox& e : s.world->visible_elements()) {
        seen.insert(e.name);
        EXPECT_EQ(e.reference, reference_name(e.name, e.kind, s.world->look()));
      }
    EXPECT_EQ(seen, kAllElements);
  }
  EXPECT_EQ(reference_name("renwu", ElementKind::Image, Look::Xp), "renwu_xp");
  EXPECT_EQ(reference_name("推荐升级", ElementKind::Text, Look::Xp), "推升xp");
  EXPECT_EQ(reference_name("二十二十", ElementKind::Text, Look::Xp), "二十xp");
  EXPECT_EQ(reference_name("青铜矿", ElementKind::Text, Look::Xp), "青铜矿xp");
  EXPECT_EQ(reference_name("日", ElementKind::Text, Look::Plain), "日");
}

// Random placement must never hide an element behind another or push the
// right-quarter elements out of the right quarter.
TEST(Render, RandomPlacementKeepsElementsUncoveredAndInTheirRegions) {
  for (const char* look : {"plain", "xp"})
    for (int seed = 1; seed <= 25; ++seed) {
      SCOPED_TRACE(std::string(look) + " seed " + std::to_string(seed));
      for (const Stage& s : make_stages(std::string("look ") + look + "\nplacement random\nseed " +
                                        std::to_string(seed) + "\n")) {
        SCOPED_TRACE(s.label);
        const auto els = s.world->visible_elements();
        for (const std::string& name : s.expect) EXPECT_TRUE(element(els, name)) << name;
        const Rect frame{0, 0, s.world->width(), s.world->height()};
        const int quarter = s.world->width() * 3 / 4;
        for (const ElementBox& e : els) {
          EXPECT_TRUE(frame.contains(e.rect)) << e.name;
          const bool right_quarter = (e.kind == ElementKind::Text && e.name != "推荐升级") || e.name == "goumai";
          if (right_quarter) {
            EXPECT_GE(e.rect.x, quarter) << e.name;
          }
        }
      }
    }
}

TEST(Render, ElementsKeepThePixelRulesOfTheSearches) {
  for (const char* look : {"plain", "xp"}) {
    SCOPED_TRACE(look);
    for (Stage& s : make_stages(std::string("look ") + look + "\n")) {
      SCOPED_TRACE(s.label);
      const scan::Image& f = s.world->frame();
      for (const ElementBox& e : s.world->visible_elements()) {
        SCOPED_TRACE(e.name);
        const Rect& r = e.rect;
        int in_colour = 0;
        for (int y = r.y; y < r.bottom(); ++y)
          for (int x = r.x; x < r.right(); ++x) in_colour += scan::rgb_of(f.at(x, y)) == scan::rgb_of(e.colour);
        if (e.colour != 0) {  // the icon has no caption
          EXPECT_GT(in_colour, 0);
        }

        if (e.kind == ElementKind::Text) {
          const TextStyle style = text_style(s.world->look());
          const TextMask m = rasterize(e.name, style);
          const Rect ink = ink_box(e.name, 0, 0, style);
          ASSERT_EQ(ink.w, r.w);
          ASSERT_EQ(ink.h, r.h);
          if (style.smooth) {
            // Anti-aliased: where the text covers a pixel fully it shows
            // exactly its colour, and its colour shows nowhere it covers
            // little of the pixel.
            const Coverage c = smooth_coverage(e.name, kGlyphHeight);
            int full = 0;
            for (int y = 0; y < r.h; ++y)
              for (int x = 0; x < r.w; ++x) {
                const int a = c.at(ink.x + x, ink.y + y);
                const bool exact = scan::rgb_of(f.at(r.x + x, r.y + y)) == scan::rgb_of(e.colour);
                full += a == 255;
                if (a == 255) {
                  ASSERT_TRUE(exact) << "at " << x << "," << y;
                }
                if (exact) {
                  ASSERT_GE(a, 200) << "at " << x << "," << y;
                }
              }
            EXPECT_GE(full * 5, r.h) << "a few fully covered pixels a row";
            continue;
          }
          // The ink in the text's colour is exactly the font's bitmap of the
          // text: what a dictionary entry cropped from the frame holds.
          for (int y = 0; y < r.h; ++y)
            for (int x = 0; x < r.w; ++x)
              ASSERT_EQ(scan::rgb_of(f.at(r.x + x, r.y + y)) == scan::rgb_of(e.colour), m.at(ink.x + x, ink.y + y))
                  << "at " << x << "," << y;
          continue;
        }

        // The four corners share one colour, the background the search
        // ignores, and the caption is not drawn in it.
        const Argb corner = f.at(r.x, r.y);
        EXPECT_EQ(f.at(r.right() - 1, r.y), corner);
        EXPECT_EQ(f.at(r.x, r.bottom() - 1), corner);
        EXPECT_EQ(f.at(r.right() - 1, r.bottom() - 1), corner);
        EXPECT_NE(scan::rgb_of(corner), scan::rgb_of(e.colour));

        const auto b = button_element(e.name);
        if (!b || (b->skin != Skin::Popup && b->skin != Skin::QuestLine && b->skin != Skin::QuestLineLarge)) continue;
        // Anti-aliased captions (plain) blend into the ring round them: their
        // yellow is exact only where a stroke covers the pixel fully.
        const bool smooth = text_style(s.world->look()).smooth;
        auto caption_at = [&](int x, int y) {
          const Argb p = f.at(x, y);
          return smooth ? scan::red_of(p) >= 0x80 && scan::green_of(p) >= 0x70 && scan::blue_of(p) < 0x40
                        : scan::rgb_of(p) == 0xfffc00u;
        };
        int yellow = 0, dark = 0;
        for (int y = r.y + 1; y < r.bottom() - 1; ++y)
          for (int x = r.x + 1; x < r.right() - 1; ++x) {
            const Argb p = f.at(x, y);
            // Yellow mask fffc00-040403: only the caption, and exactly.
            if (within(p, 0xfffc00, 0x040403)) {
              if (!smooth) {
                EXPECT_EQ(scan::rgb_of(p), 0xfffc00u);
              }
              ++yellow;
            }
            // Dark mask 000000-c6c2b4 of a pop-up: only the ring round the caption.
            if (b->skin == Skin::Popup && within(p, 0x000000, 0xc6c2b4) && !caption_at(x, y)) {
              ++dark;
              bool next_to_caption = false;
              for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) next_to_caption |= caption_at(x + dx, y + dy);
              EXPECT_TRUE(next_to_caption) << "dark pixel off the caption at " << x - r.x << "," << y - r.y;
            }
          }
        EXPECT_GT(yellow, 20);
        if (b->skin == Skin::Popup) {
          EXPECT_GT(dark, yellow) << "the ring is wider than the strokes it surrounds";
        }
      }
    }
  }
}

// Each searched colour appears only inside the elements that own it, so a
// colour mask over the frame holds nothing but those elements.
TEST(Render, SearchedColoursBelongOnlyToTheirElements) {
  struct Owner {
    Argb colour, tolerance;
    std::set<std::string> owners;
  };
  const std::vector<Owner> owners = {
      {0xff8888, 0, {"日", "主"}},
      {0xffffff, 0, {"二十二十", "chonglianjie"}},  // the reconnect button's caption is white too
      {0x00ff00, 0x031a00, {"推荐升级", "水晶石"}},
      {0x9b7d44, 0, {"guanbi", "jineng", "shengji"}},
      {0xfffc00, 0x040403,
       {"shiyong", "zhuangbei", "xianzailingqu", "querengenggai", "wancheng", "shiyong2", "kaiqi", "jixu",
        "huodezuoji", "shenjiangboss"}},
      {0xffd700, 0, {"青铜矿"}},
      {0xff9912, 0, {"黄金矿"}},
      {0x1e99ff, 0, {"蓝水晶"}},
      {0xff4500, 0, {"火焰石"}},
      {0x9933fa, 0, {"红宝石"}},
  };
  for (const char* look : {"plain", "xp"}) {
    SCOPED_TRACE(look);
    for (Stage& s : make_stages(std::string("look ") + look + "\n")) {
      SCOPED_TRACE(s.label);
      const scan::Image& f = s.world->frame();
      const auto els = s.world->visible_elements();
      for (const Owner& o : owners) {
        std::vector<std::uint8_t> owned(std::size_t(f.width()) * std::size_t(f.height()), 0);
        for (const ElementBox& e : els)
          if (o.owners.count(e.name))
            for (int y = e.rect.y; y < e.rect.bottom(); ++y)
              for (int x = e.rect.x; x < e.rect.right(); ++x) owned[std::size_t(y) * std::size_t(f.width()) + std::size_t(x)] = 1;
        int stray = 0;
        for (int y = 0; y < f.height(); ++y)
          for (int x = 0; x < f.width(); ++x)
            stray += within(f.at(x, y), o.colour, o.tolerance) && !owned[std::size_t(y) * std::size_t(f.width()) + std::size_t(x)];
        EXPECT_EQ(stray, 0) << std::hex << "colour " << o.colour;
      }
    }
  }
}

TEST(Render, NoiseChangesTheGroundButNoElement) {
  for (const char* look : {"plain", "xp"}) {
    auto clean = make_stages(std::string("look ") + look + "\nseed 4\n");
    auto noisy = make_stages(std::string("look ") + look + "\nseed 4\nnoise 40\n");
    ASSERT_EQ(clean.size(), noisy.size());
    for (std::size_t i = 0; i < clean.size(); ++i) {
      SCOPED_TRACE(std::string(look) + " " + clean[i].label);
      const auto els = clean[i].world->visible_elements();
      ASSERT_EQ(els.size(), noisy[i].world->visible_elements().size());
      const scan::Image& a = clean[i].world->frame();
      const scan::Image& b = noisy[i].world->frame();
      // The entry screen covers the whole ground.
      if (clean[i].label != "entry screen") EXPECT_FALSE(a == b);
      const TextStyle style = text_style(clean[i].world->look());
      for (const ElementBox& e : els) {
        if (e.kind == ElementKind::Text && style.smooth) {
          // Over the translucent tracker the ground shows round the strokes;
          // what the text covers fully stays.
          const Coverage c = smooth_coverage(e.name, kGlyphHeight);
          const Rect ink = ink_box(e.name, 0, 0, style);
          for (int y = 0; y < e.rect.h; ++y)
            for (int x = 0; x < e.rect.w; ++x)
              if (c.at(ink.x + x, ink.y + y) == 255) {
                ASSERT_EQ(a.at(e.rect.x + x, e.rect.y + y), b.at(e.rect.x + x, e.rect.y + y)) << e.name;
              }
          continue;
        }
        for (int y = e.rect.y; y < e.rect.bottom(); ++y)
          for (int x = e.rect.x; x < e.rect.right(); ++x) ASSERT_EQ(a.at(x, y), b.at(x, y)) << e.name;
      }
    }
  }
}

TEST(Render, NoisePercentIsHonoured) {
  const Layout l = make_layout(1000, 650, false, 1);
  const scan::Image ground = render_scene(l, Look::Plain, 9, 0);
  for (int percent : {0, 10, 50, 100}) {
    const scan::Image noisy = render_scene(l, Look::Plain, 9, percent);
    std::size_t changed = 0;
    for (int y = 0; y < ground.height(); ++y)
      for (int x = 0; x < ground.width(); ++x) changed += ground.at(x, y) != noisy.at(x, y);
    const double share = double(changed) / double(std::size_t(ground.width()) * std::size_t(ground.height()));
    EXPECT_NEAR(share, percent / 100.0, 0.02) << percent;
  }
}

// The ground scrolls in a moving world and nowhere else, and never moves
// what is drawn over it; a flat world is one colour round the interface.
TEST(Render, GroundMovesOnlyInAMovingWorld) {
  struct Case {
    const char* settings;
    bool moves;
  } cases[] = {{"look plain\n", true}, {"look xp\n", false}, {"look plain\nworld still\n", false},
               {"look xp\nworld moving\n", true}, {"look plain\nworld flat\n", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    World w(scenario_of(std::string(c.settings) + "daily at=0 steps=shiyong\n"), nullptr);
    const scan::Image before = w.frame();
    const auto els = w.visible_elements();
    w.advance(kScrollStepMs);
    const scan::Image& after = w.frame();
    EXPECT_EQ(before == after, !c.moves);
    for (const ElementBox& e : els) {
      if (e.kind != ElementKind::Image) continue;
      for (int y = e.rect.y; y < e.rect.bottom(); ++y)
        for (int x = e.rect.x; x < e.rect.right(); ++x) ASSERT_EQ(before.at(x, y), after.at(x, y)) << e.name;
    }
  }
  World flat(scenario_of("look plain\nworld flat\nnoise 30\n"), nullptr);
  const scan::Image& f = flat.frame();
  EXPECT_EQ(f.at(f.width() / 2, f.height() / 2), palette(Look::Plain).scene_a) << "middle of the ground";
  EXPECT_EQ(scroll_offset(0), 0);
  EXPECT_EQ(scroll_offset(kScrollStepMs * kScrollSpan), kScrollSpan);
  EXPECT_EQ(scroll_offset(kScrollStepMs * (kScrollSpan + 10)), kScrollSpan - 10) << "and back";
}

// The frames are the source of the reference images and dictionary entries:
// a change to any of these hashes means the look changed, and the references
// must be captured again. Platform differences would show here too.
TEST(Render, FramesAreTheSameBytesEveryTime) {
  struct Case {
    const char* settings;
    const char* stage;
    std::uint64_t hash;
  };
  const Case cases[] = {
      {"look plain\n", "quests", 0x9787953b485afefc},
      {"look xp\n", "quests", 0xbf6de120fa747067},
      {"look plain\n", "ores gathered", 0xc296efb004011827},
      {"look xp\n", "upgrades", 0xdabec0bdae28aa49},
      {"look plain\nplacement random\nseed 21\nnoise 25\n", "quests", 0x515c8a2c841b7e2e},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.settings) + c.stage);
    std::uint64_t hashes[2] = {};
    for (std::uint64_t& h : hashes)
      for (Stage& s : make_stages(c.settings))
        if (s.label == c.stage) h = fnv1a(s.world->frame());
    EXPECT_EQ(hashes[0], hashes[1]);
    EXPECT_EQ(hashes[0], c.hash) << std::hex << "0x" << hashes[0];
  }
}

}  // namespace
}  // namespace vxmr::sim::testing
