// The scale measured exactly at every zoom a player may have: every percent
// from 67 to 200 (smooth, and sharp from 110), and the steps common browsers
// offer up to 300 %. The game here is a small piece of the practice game's
// screen round the become-stronger button (a landmark), so that the whole
// table is cheap: what decides the scale is the landmark and whether the
// scale explains the window's size, not how large the rest of the game is.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "scan/game_scale.h"
#include "scan/image_search.h"
#include "scan/scale_finder.h"
#include "sim/zoom.h"
#include "stages.h"

namespace vxmr::sim::testing {
namespace {

struct Piece {
  scan::Image game;  // the piece of the screen shown as the game
  std::shared_ptr<const scan::PreparedImage> landmark;
};

Piece piece_round_the_landmark() {
  constexpr int kRoom = 24;
  auto stages = make_stages("look plain\nworld still\n");
  World& w = *stages.front().world;
  const scan::Image& f = w.frame();
  Piece p;
  for (const ElementBox& e : w.visible_elements()) {
    if (e.name != "bianqiang") continue;
    p.landmark = scan::prepare_image(scan::copy_area(f.view(), {e.rect.x, e.rect.y, e.rect.w, e.rect.h}));
    const int x = std::max(0, e.rect.x - kRoom), y = std::max(0, e.rect.y - kRoom);
    p.game = scan::copy_area(f.view(), {x, y, std::min(f.width(), e.rect.right() + kRoom) - x,
                                        std::min(f.height(), e.rect.bottom() + kRoom) - y});
  }
  return p;
}

// Searches cannot be sure of a game brought back from these (scan/game_scale.h):
// none is recognised there, but none is taken for another either.
bool unsupported(int percent) { return percent > 100 && percent < 116 && percent != 110; }

TEST(ScaleTable, EveryZoomIsMeasuredExactly) {
  const Piece p = piece_round_the_landmark();
  ASSERT_TRUE(p.landmark);
  const scan::PreparedImage* landmarks[] = {p.landmark.get()};
  struct Zoom {
    int percent;
    ZoomFilter filter;
  };
  std::vector<Zoom> zooms;
  for (int percent = 67; percent <= 200; ++percent) {
    zooms.push_back({percent, ZoomFilter::Smooth});
    if (percent >= 110) zooms.push_back({percent, ZoomFilter::Sharp});
  }
  for (int percent : {240, 250, 300}) zooms.push_back({percent, ZoomFilter::Smooth});
  for (const Zoom& z : zooms) {
    const std::string label = std::to_string(z.percent) + (z.filter == ZoomFilter::Sharp ? " % sharp" : " %");
    ZoomedView view(p.game.width(), p.game.height(), z.percent / 100.0, z.filter);
    const scan::Image& shown = view.show(p.game);
    const scan::ScaleFit fit = scan::find_scale(shown.view(), landmarks, 0.9);
    if (unsupported(z.percent) && !fit.found) continue;
    EXPECT_TRUE(fit.found) << label;
    if (!fit.found) continue;
    const scan::GameScale scale(shown.width(), shown.height(), fit.scale);
    EXPECT_EQ(scale.percent(), z.percent) << label << ": taken for " << fit.scale;
    EXPECT_EQ(scale.game_width(), p.game.width()) << label;
    EXPECT_EQ(scale.game_height(), p.game.height()) << label;
  }
}

}  // namespace
}  // namespace vxmr::sim::testing
