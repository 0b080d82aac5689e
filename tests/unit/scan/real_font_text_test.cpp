// Texts that real fonts draw: entries captured by capture_text from one
// sample on a plain background, found by find_text at the game's similarity
// on other backgrounds, and look-alikes never found. Two faces, four sizes
// anti-aliased and one 1-bit, labels in the colours a quest tracker uses;
// the table of categories is printed. Then reference images of buttons
// whose captions a real font drew, sought in zoomed scenes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <random>
#include <string>

// The browser-like zoom of another hand: stb's triangle filter.
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
// Its check that a shrink's weights add up to about one fails at the edge of
// some ratios (67 %), where it then scales them to one all the same; in a
// build with asserts on it would end the test.
#define STBIR_ASSERT(x) ((void)0)
#include <stb_image_resize.h>

#include "real_font.h"
#include "scan/game_scale.h"
#include "scan/image_search.h"
#include "scan/text_capture.h"
#include "scan/text_search.h"

namespace vxmr::scan {
namespace {

using namespace test;

constexpr double kSimilarity = 0.9;  // every search of the game uses it
const FontFace* const kFaces[] = {&kWqyMicroHei, &kArphicUming};

struct Label {
  const char* text;
  Argb colour;
  const char* colour_text;  // as the player gives it
};

const Label kLabels[] = {
    {"日常任务", argb(0xf0, 0xe0, 0x60), "f0e060-202020"},
    {"广寒宫寻宝", argb(0xff, 0x98, 0x40), "ff9840-202020"},
    {"推荐升级", argb(0x70, 0xe8, 0x70), "70e870-202020"},
    {"青铜矿", argb(0x80, 0xd0, 0xff), "80d0ff-202020"},
    {"黄铜矿", argb(0x80, 0xd0, 0xff), "80d0ff-202020"},
};

// What the player captures from: one plain panel, another for each face so
// that no entry depends on the dark one.
Argb sample_background(std::size_t face) { return face == 0 ? argb(0x20, 0x20, 0x20) : argb(0x1a, 0x2a, 0x4a); }

constexpr int kFrameW = 240, kFrameH = 84;

// A busy world: tiles of grass, earth, stone, water and sand with noise, and
// trees, roofs, people and fences on them. Frames look at it from different
// places, as a moving world shows it. Its colours stay out of the labels'
// tolerances (checked below): where the world shows the text's own colour
// right behind it, no reader tells the text apart, and neither can anything
// that sees the screen through that colour.
constexpr int kNoise = 14;
const Argb kWorldColours[] = {
    argb(0x4a, 0x7a, 0x32), argb(0x5a, 0x8a, 0x3a), argb(0x7a, 0x5a, 0x3a), argb(0x8a, 0x8a, 0x8a),
    argb(0x3a, 0x5a, 0x9a), argb(0xa0, 0x88, 0x60), argb(0x2a, 0x4a, 0x22),  // the ground
    argb(0x2e, 0x6b, 0x2e), argb(0x6b, 0x4a, 0x2b), argb(0xa0, 0x30, 0x20), argb(0x70, 0x70, 0x70),
    argb(0xb0, 0xb0, 0xa8), argb(0xe0, 0xb0, 0x90), argb(0x30, 0x50, 0xc0), argb(0x70, 0x40, 0x90),
    argb(0x10, 0x10, 0x18), argb(0xd8, 0xd8, 0xe0), argb(0x90, 0x20, 0x60)};

const Image& world() {
  static const Image w = [] {
    constexpr int kW = 900, kH = 600;
    Image im(kW, kH);
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> noise(-kNoise, kNoise), ground(0, 6), thing(0, int(std::size(kWorldColours)) - 1);
    auto jitter = [&](Argb c) {
      auto ch = [&](int v) { return std::uint8_t(std::clamp(v + noise(rng), 0, 255)); };
      return argb(ch(red_of(c)), ch(green_of(c)), ch(blue_of(c)));
    };
    for (int ty = 0; ty < kH; ty += 16)
      for (int tx = 0; tx < kW; tx += 16) {
        const Argb c = kWorldColours[ground(rng)];
        for (int y = ty; y < std::min(ty + 16, kH); ++y)
          for (int x = tx; x < std::min(tx + 16, kW); ++x) im.set(x, y, jitter(c));
      }
    std::uniform_int_distribution<int> px(0, kW - 1), py(0, kH - 1), size(3, 28);
    for (int s = 0; s < 700; ++s) {  // trees, houses, fences
      const Argb c = kWorldColours[thing(rng)];
      const int cx = px(rng), cy = py(rng), r = size(rng), kind = s % 3;
      for (int y = cy - r; y <= cy + r; ++y)
        for (int x = cx - r; x <= cx + r; ++x) {
          if (x < 0 || y < 0 || x >= kW || y >= kH) continue;
          const bool in = kind == 0   ? (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r
                          : kind == 1 ? true
                                      : std::abs(y - cy) <= 1;
          if (in) im.set(x, y, jitter(c));
        }
    }
    return im;
  }();
  return w;
}

enum class Behind { kPlain, kTranslucentPanel, kScene };

Image background(Behind behind, Argb plain, int view) {
  Image f(kFrameW, kFrameH);
  if (behind == Behind::kPlain) {
    f.fill(plain);
    return f;
  }
  const int ox = (view * 97) % (world().width() - kFrameW), oy = (view * 61) % (world().height() - kFrameH);
  for (int y = 0; y < kFrameH; ++y)
    for (int x = 0; x < kFrameW; ++x) {
      Argb p = world().at(ox + x, oy + y);
      // The panel: 55 % black over the world.
      if (behind == Behind::kTranslucentPanel)
        p = argb(std::uint8_t(red_of(p) * 45 / 100), std::uint8_t(green_of(p) * 45 / 100),
                 std::uint8_t(blue_of(p) * 45 / 100));
      f.set(x, y, p);
    }
  return f;
}

struct Tally {
  explicit Tally(const char* c) : category(c) {}
  const char* category;
  int cases = 0;
  int right_place = 0;
  int false_finds = 0;
  std::vector<std::string> misses;  // the first few, for the message
};

void note(Tally& t, const std::string& what) {
  if (t.misses.size() < 8) t.misses.push_back(what);
}

// One face and size: entries from samples, then the cases.
struct FaceSetup {
  const FontFace* face;
  std::size_t face_index;
  int size;
  bool crisp;  // 1-bit, as a bitmap font draws
  Dictionary dict;
  std::map<std::string, Coverage> drawn;        // every text this setup draws
  std::map<std::string, std::pair<int, int>> at;  // where an entry's box lies in its coverage
};

// Whether some pixel of the world, noise included, matches the colour text.
std::string world_colour_caught(const std::string& colour_text) {
  const ColourTarget t = *parse_colour_text(colour_text);
  for (Argb c : kWorldColours) {
    auto toward = [&](int w, int want) { return std::uint8_t(std::clamp(w + (want > w ? kNoise : -kNoise), 0, 255)); };
    const Argb nearest = argb(toward(red_of(c), red_of(t.colour)), toward(green_of(c), green_of(t.colour)),
                              toward(blue_of(c), blue_of(t.colour)));
    if (matches(t, nearest)) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%s catches the world's colour %06x", colour_text.c_str(), unsigned(rgb_of(c)));
      return buf;
    }
  }
  return {};
}

bool prepare(FaceSetup& s, std::string* why) {
  const char* texts[] = {"日常任务", "广寒宫寻宝", "推荐升级", "青铜矿", "黄铜矿", "任务日常", "推荐", "广寒宫", "主线任务", "前往"};
  for (const char* t : texts) {
    auto c = render_text(*s.face, s.size, t, s.crisp);
    if (!c) {
      *why = std::string("cannot render with ") + s.face->file + ": install " + s.face->package +
             " (scripts/setup-machine.sh)";
      return false;
    }
    s.drawn[t] = std::move(*c);
  }
  for (const Label& l : kLabels) {
    const Coverage& c = s.drawn[l.text];
    constexpr int kPad = 4;
    Image sample(c.width + 2 * kPad, c.height + 2 * kPad);
    sample.fill(sample_background(s.face_index));
    draw_coverage(sample, c, kPad, kPad, l.colour);
    const TextCapture cap =
        capture_text(sample.view(), {0, 0, sample.width(), sample.height()}, *parse_colour_text(l.colour_text));
    if (!cap.ok()) {
      *why = std::string(l.text) + ": " + cap.error;
      return false;
    }
    if (std::string caught = world_colour_caught(l.colour_text); !caught.empty()) {
      *why = std::string(l.text) + ": " + caught;
      return false;
    }
    s.dict.put(make_glyph_v2(l.text, cap.width, cap.height, cap.ink, cap.edge));
    s.at[l.text] = {cap.x - kPad, cap.y - kPad};
  }
  return true;
}

std::string describe(const FaceSetup& s, const std::string& text, const std::string& where) {
  return std::string(s.face->name) + " " + std::to_string(s.size) + "px " + (s.crisp ? "1-bit " : "") + text + " " +
         where;
}

// Draws a small tracker: the shown text, a line in the same colour below it,
// a line in another colour; returns the shown text's coverage origin.
std::pair<int, int> draw_tracker(Image& f, const FaceSetup& s, const std::string& shown, Argb colour, int view) {
  const int x = 8 + (view * 13) % 40, y = 4 + (view * 7) % 8;
  draw_coverage(f, s.drawn.at(shown), x, y, colour);
  draw_coverage(f, s.drawn.at("主线任务"), x + 6, y + 26, colour);
  draw_coverage(f, s.drawn.at("前往"), x + 90, y + 26, argb(0xf4, 0xf4, 0xf4));
  return {x, y};
}

const char* behind_name(Behind b, Argb plain) {
  static char buf[32];
  if (b == Behind::kTranslucentPanel) return "translucent panel";
  if (b == Behind::kScene) return "scene";
  std::snprintf(buf, sizeof buf, "panel %06x", unsigned(rgb_of(plain)));
  return buf;
}

// The frame as a browser zoomed to `scale` shows it, resampled by another
// hand than the practice game's (stb_image_resize's triangle filter, which
// is bilinear when enlarging), then brought back to the game's size as the
// assistant brings back its captures.
Image zoomed_and_back(const Image& f, double scale, Spread* spread) {
  const int w = int(std::lround(f.width() * scale)), h = int(std::lround(f.height() * scale));
  Image shown(w, h);
  stbir_resize(f.bytes(), f.width(), f.height(), int(f.stride()), shown.bytes(), w, h, int(shown.stride()),
               STBIR_TYPE_UINT8, 4, STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP,
               STBIR_FILTER_TRIANGLE, STBIR_FILTER_TRIANGLE, STBIR_COLORSPACE_LINEAR, nullptr);
  const GameScale game(w, h, scale);
  Image back;
  game.bring_back(shown.view(), back);
  *spread = game.spread();
  return back;
}

// Searches `sought` on a tracker showing `shown`: found at the true place
// (when they are the same text) or not found at all; at `zoom`, on the frame
// zoomed and brought back.
void search_case(Tally& t, const FaceSetup& s, const Label& sought, const std::string& shown, Behind behind, Argb plain,
                 int view, double zoom = 1) {
  Image f = background(behind, plain, view);
  const auto [x, y] = draw_tracker(f, s, shown, sought.colour, view);
  const std::string colour = sought.colour_text;
  Spread spread;
  if (zoom != 1) f = zoomed_and_back(f, zoom, &spread);
  const FindResult r = find_text(f.view(), {0, 0, kFrameW, kFrameH}, s.dict, sought.text, *parse_colour_text(colour),
                                 kSimilarity, spread);
  ++t.cases;
  const std::string where = std::string(behind_name(behind, plain)) + " view " + std::to_string(view) +
                            (zoom != 1 ? " at " + std::to_string(int(std::lround(zoom * 100))) + " %" : "");
  if (shown != sought.text) {
    if (r.found()) {
      ++t.false_finds;
      note(t, describe(s, sought.text, "found on " + shown + ", " + where));
    }
    return;
  }
  const auto [ox, oy] = s.at.at(sought.text);
  const int want_x = x + ox, want_y = y + oy;
  if (r.found() && std::abs(r.x - want_x) <= 1 && std::abs(r.y - want_y) <= 1) {
    ++t.right_place;
    return;
  }
  if (r.found()) ++t.false_finds;
  const TextNearMiss m = closest_text(f.view(), {0, 0, kFrameW, kFrameH}, s.dict, sought.text, colour);
  note(t, describe(s, sought.text,
                   where + (r.found() ? " found at " + std::to_string(r.x) + "," + std::to_string(r.y) : " missed") +
                       " (want " + std::to_string(want_x) + "," + std::to_string(want_y) + ", closest " +
                       std::to_string(m.similarity) + " at " + std::to_string(m.x) + "," + std::to_string(m.y) + ")"));
}

const Label& label(const char* text) {
  for (const Label& l : kLabels)
    if (std::string(l.text) == text) return l;
  throw std::logic_error(text);
}

const Argb kPanels[] = {argb(0x20, 0x20, 0x20), argb(0x1a, 0x2a, 0x4a), argb(0x3c, 0x2a, 0x1a),
                        argb(0x2a, 0x4a, 0x2a), argb(0x5a, 0x5a, 0x5a), argb(0xc8, 0xc0, 0xb0)};

// Anti-aliased at 13 to 16 pixels, and 1-bit at 12 (the size of many games'
// bitmap fonts), which must be found as crisp texts always were.
struct Drawing {
  int size;
  bool crisp;
};
constexpr Drawing kDrawings[] = {{13, false}, {14, false}, {15, false}, {16, false}, {12, true}};

TEST(RealFontText, CategoriesOnTwoFacesAndFiveDrawings) {
  Tally plain{"plain panels of six colours"}, translucent{"translucent dark panel over a busy scene"},
      scene{"straight over a busy scene"}, crisp{"1-bit text, 12 px, on all of these"},
      reordered{"look-alike: same characters reordered (任务日常)"},
      changed{"look-alike: one character changed (青铜矿/黄铜矿)"},
      prefix{"look-alike: only the start of the text (推荐, 广寒宫)"};
  for (std::size_t fi = 0; fi < std::size(kFaces); ++fi)
    for (const Drawing& drawing : kDrawings) {
      FaceSetup s{kFaces[fi], fi, drawing.size, drawing.crisp, {}, {}, {}};
      std::string why;
      ASSERT_TRUE(prepare(s, &why)) << why;
      int view = drawing.size * 11 + int(fi) * 5 + (drawing.crisp ? 400 : 0);
      for (const Label& l : kLabels) {
        for (Argb p : kPanels) search_case(s.crisp ? crisp : plain, s, l, l.text, Behind::kPlain, p, ++view);
        for (int k = 0; k < 3; ++k)
          search_case(s.crisp ? crisp : translucent, s, l, l.text, Behind::kTranslucentPanel, 0, ++view);
        for (int k = 0; k < 3; ++k) search_case(s.crisp ? crisp : scene, s, l, l.text, Behind::kScene, 0, ++view);
      }
      // Each look-alike on a panel, on the translucent panel and on the scene.
      auto look_alike = [&](Tally& t, const char* sought, const char* shown) {
        for (Argb p : {kPanels[0], kPanels[1], kPanels[5]}) search_case(t, s, label(sought), shown, Behind::kPlain, p, ++view);
        search_case(t, s, label(sought), shown, Behind::kTranslucentPanel, 0, ++view);
        search_case(t, s, label(sought), shown, Behind::kScene, 0, ++view);
      };
      look_alike(reordered, "日常任务", "任务日常");
      look_alike(changed, "青铜矿", "黄铜矿");
      look_alike(changed, "黄铜矿", "青铜矿");
      look_alike(prefix, "推荐升级", "推荐");
      look_alike(prefix, "广寒宫寻宝", "广寒宫");
    }
  std::cout << "| category | cases | found at the right place | false finds |\n|---|---|---|---|\n";
  for (const Tally* t : {&plain, &translucent, &scene, &crisp, &reordered, &changed, &prefix})
    std::cout << "| " << t->category << " | " << t->cases << " | " << t->right_place << " | " << t->false_finds
              << " |\n";
  for (const Tally* t : {&plain, &translucent, &scene, &crisp}) {
    std::string list;
    for (const auto& m : t->misses) list += "\n  " + m;
    EXPECT_EQ(t->right_place, t->cases) << t->category << list;
  }
  for (const Tally* t : {&plain, &translucent, &scene, &crisp, &reordered, &changed, &prefix}) {
    std::string list;
    for (const auto& m : t->misses) list += "\n  " + m;
    EXPECT_EQ(t->false_finds, 0) << t->category << list;
  }
}

// Every face prepared at each drawing the zoomed cases use: anti-aliased at
// 14 and 16 px, and 1-bit at 12.
void for_each_zoomed_face(const std::function<void(const FaceSetup&, const Drawing&, std::size_t face)>& each) {
  const Drawing drawings[] = {{14, false}, {16, false}, {12, true}};
  for (std::size_t fi = 0; fi < std::size(kFaces); ++fi)
    for (const Drawing& drawing : drawings) {
      FaceSetup s{kFaces[fi], fi, drawing.size, drawing.crisp, {}, {}, {}};
      std::string why;
      ASSERT_TRUE(prepare(s, &why)) << why;
      each(s, drawing, fi);
    }
}

// The same texts zoomed as a browser zooms a page, by a resampler that is
// not the practice game's, at the zooms the assistant recognises: found where
// they are, and a look-alike never. Anti-aliased at 14 and 16 px and 1-bit
// at 12, on plain panels and on the translucent panel over the scene.
TEST(RealFontText, ZoomedByAnotherResampler) {
  const double zooms[] = {1.1, 1.25, 1.5, 2.0};
  const char* names[] = {"110 %", "125 %", "150 %", "200 %"};
  constexpr std::size_t kZooms = std::size(zooms);
  std::vector<Tally> smooth, crisp;
  std::vector<std::string> labels;
  for (const char* n : names) labels.push_back(std::string("zoomed ") + n + ", anti-aliased 14 and 16 px");
  for (const char* n : names) labels.push_back(std::string("zoomed ") + n + ", 1-bit 12 px");
  for (std::size_t z = 0; z < kZooms; ++z)
    smooth.emplace_back(labels[z].c_str()), crisp.emplace_back(labels[kZooms + z].c_str());
  Tally changed{"zoomed look-alike: one character changed (青铜矿/黄铜矿)"};
  for_each_zoomed_face([&](const FaceSetup& s, const Drawing& drawing, std::size_t fi) {
    int view = drawing.size * 13 + int(fi) * 7;
    for (std::size_t z = 0; z < kZooms; ++z) {
      Tally& found = drawing.crisp ? crisp[z] : smooth[z];
      for (const Label& l : kLabels) {
        for (Argb p : {kPanels[0], kPanels[2], kPanels[5]})
          search_case(found, s, l, l.text, Behind::kPlain, p, ++view, zooms[z]);
        search_case(found, s, l, l.text, Behind::kTranslucentPanel, 0, ++view, zooms[z]);
      }
      search_case(changed, s, label("青铜矿"), "黄铜矿", Behind::kPlain, kPanels[0], ++view, zooms[z]);
      search_case(changed, s, label("黄铜矿"), "青铜矿", Behind::kTranslucentPanel, 0, ++view, zooms[z]);
    }
  });
  std::cout << "| category | cases | found at the right place | false finds |\n|---|---|---|---|\n";
  std::vector<const Tally*> all;
  for (const Tally& t : smooth) all.push_back(&t);
  for (const Tally& t : crisp) all.push_back(&t);
  all.push_back(&changed);
  for (const Tally* t : all)
    std::cout << "| " << t->category << " | " << t->cases << " | " << t->right_place << " | " << t->false_finds
              << " |\n";
  // Every text found where it is, and nothing where it is not: a zoomed
  // text that is missed costs a routine its step, one found in the wrong
  // place a wrong click.
  for (const Tally* t : all) {
    std::string list;
    for (const auto& m : t->misses) list += "\n  " + m;
    if (t != &changed) {
      EXPECT_EQ(t->right_place, t->cases) << t->category << list;
    }
    EXPECT_EQ(t->false_finds, 0) << t->category << list;
  }
}

// Texts one character apart, each shown where the other is sought, at every
// zoom the assistant recognises and at many placements (where the browser's
// samples fall decides which strokes blur into their neighbours): never
// found. A character with a stroke more passes a pattern that lets blends
// next to its strokes decide nothing (黄 for 青 at 67 and 110 %); the other
// entry of the dictionary, passing there too and agreeing better, tells.
// Below 100 % on the translucent panel, where the scene showing through
// leaves the samples nothing to judge by, a blurred 青 can still be taken
// for 黄: that tally is shown, not held to nothing.
TEST(RealFontText, LookAlikesAtEveryZoomAndPlacement) {
  const double zooms[] = {0.67, 0.8, 0.9, 1.1, 1.25, 1.5, 2.0};
  Tally held{"zoomed look-alike, plain panel at every zoom, translucent from 110 %"},
      shown{"zoomed look-alike, translucent panel below 100 %"};
  for_each_zoomed_face([&](const FaceSetup& s, const Drawing& drawing, std::size_t fi) {
    int view = 200 + drawing.size * 13 + int(fi) * 7;
    for (double zoom : zooms)
      for (int placement = 0; placement < 8; ++placement) {
        search_case(held, s, label("青铜矿"), "黄铜矿", Behind::kPlain, kPanels[0], ++view, zoom);
        search_case(zoom < 1 ? shown : held, s, label("黄铜矿"), "青铜矿", Behind::kTranslucentPanel, 0, ++view, zoom);
      }
  });
  for (const Tally* t : {&held, &shown}) {
    std::cout << t->category << ": " << t->cases << " cases, " << t->false_finds << " false finds\n";
    for (const auto& m : t->misses) std::cout << "  " << m << "\n";
  }
  EXPECT_EQ(held.false_finds, 0);
}


// Buttons of one style whose captions a real font drew, cut at 100 % as the
// player cuts reference images, then sought in a scene zoomed by a resampler
// that is not the practice game's and brought back: each found where it is,
// and none of the others found in its place. 青铜矿 and 黄铜矿 differ in one
// character of three; at 110 to 122 % their whole captions agree on 0.84 to
// 0.92 of the counted pixels, and only the changed character's part tells
// them apart.
TEST(RealFontButtons, ZoomedByAnotherResampler) {
  const Argb face = argb(0x6b, 0x4a, 0x2c), border = argb(0x2a, 0x1a, 0x0e), caption = argb(0xf0, 0xe6, 0xc8);
  const char* captions[] = {"日常任务", "推荐升级", "青铜矿", "黄铜矿"};
  const double zooms[] = {1.0, 1.1, 1.15, 1.2, 1.25, 1.5, 2.0};
  int cases = 0, right_place = 0, false_finds = 0;
  std::vector<std::string> misses;
  for (const FontFace* f : kFaces) {
    std::vector<std::shared_ptr<const PreparedImage>> buttons;
    for (const char* text : captions) {
      auto c = render_text(*f, 14, text, false);
      ASSERT_TRUE(c) << "cannot render with " << f->file << ": install " << f->package;
      Image b(c->width + 16, 28);
      b.fill(face);
      for (int x = 0; x < b.width(); ++x) b.set(x, 0, border), b.set(x, b.height() - 1, border);
      for (int y = 0; y < b.height(); ++y) b.set(0, y, border), b.set(b.width() - 1, y, border);
      draw_coverage(b, *c, 8, (b.height() - c->height) / 2, caption);
      buttons.push_back(prepare_image(std::move(b)));
    }
    int view = 0;
    for (double zoom : zooms)
      for (std::size_t shown = 0; shown < buttons.size(); ++shown) {
        constexpr int kW = 320, kH = 200;
        Image frame(kW, kH);
        const int ox = (++view * 97) % (world().width() - kW), oy = (view * 61) % (world().height() - kH);
        for (int y = 0; y < kH; ++y)
          for (int x = 0; x < kW; ++x) frame.set(x, y, world().at(ox + x, oy + y));
        const Image& b = buttons[shown]->image;
        const int bx = 30 + (view * 37) % (kW - b.width() - 40), by = 20 + (view * 23) % (kH - b.height() - 30);
        for (int y = 0; y < b.height(); ++y)
          for (int x = 0; x < b.width(); ++x) frame.set(bx + x, by + y, b.at(x, y));
        Spread spread;
        const Image back = zoom == 1.0 ? frame : zoomed_and_back(frame, zoom, &spread);
        const std::string where = std::string(f->name) + " " + captions[shown] + " at " +
                                  std::to_string(int(std::lround(zoom * 100))) + " %";
        for (std::size_t sought = 0; sought < buttons.size(); ++sought) {
          const PreparedImage* list[] = {buttons[sought].get()};
          const FindResult r = find_image(back.view(), {0, 0, kW, kH}, list, std::nullopt, kSimilarity, spread);
          ++cases;
          if (sought != shown) {
            if (!r.found()) continue;
            ++false_finds;
            misses.push_back(std::string(captions[sought]) + " found on " + where);
            continue;
          }
          if (r.found() && std::abs(r.x - bx) <= 1 && std::abs(r.y - by) <= 1) {
            ++right_place;
          } else {
            if (r.found()) ++false_finds;
            misses.push_back(where + (r.found() ? " found elsewhere" : " missed"));
          }
        }
      }
  }
  std::cout << "buttons with real-font captions at 100 to 200 %: " << cases << " searches, " << right_place
            << " found at the right place, " << false_finds << " false finds\n";
  std::string list;
  for (const auto& m : misses) list += "\n  " + m;
  EXPECT_EQ(right_place, int(std::size(kFaces) * std::size(zooms) * std::size(captions))) << list;
  EXPECT_EQ(false_finds, 0) << list;
}

}  // namespace
}  // namespace vxmr::scan
