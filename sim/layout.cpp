/*
 * Builds the placement of every window and button for a game area of the given size. Each position
 * is a fixed offset from an edge or the centre of the area. Under random placement a jitter from a
 * seeded generator is added, so the same seed and size give the same layout. Jitter is drawn in
 * the order of the statements below, so reordering or adding one shifts every later draw.
 */
#include "sim/layout.h"

#include "sim/rng.h"

namespace vxmr::sim {

Layout make_layout(int width, int height, bool random_placement, std::uint64_t seed) {
  // The seed is mixed with a fixed constant before the generator is seeded.
  Rng rng(seed ^ 0x6c61796f7574ull);
  // Offsets in [lo, hi] under random placement, 0 otherwise.
  auto jitter = [&](int lo, int hi) { return random_placement ? rng.range(lo, hi) : 0; };

  const int w = width, h = height;
  Layout l;
  l.width = w;
  l.height = h;
  l.portrait = {0, 0, 220, 56};
  l.bottom_bar = {0, h - 50, w, 50};
  // Points fix only an element's top-left corner; its size comes from its skin and caption when it
  // is drawn.
  l.stronger = {w - 340 + jitter(-40, 40), h - 44};
  l.quest_offer = {40 + jitter(0, 60), h - 92 + jitter(-20, 0)};
  l.activity_bar = {w / 2 - 160, 6};
  l.treasure_icon = {w / 2 + jitter(-20, 60), 6};
  // The right quarter starts at w * 3 / 4; keep 30 px clear of that edge.
  l.tracker = {w - 210 - jitter(0, 10), 64 + jitter(0, 60), 200, 250};
  l.leave = {w / 2 - 60 + jitter(-80, 60), 64 + jitter(0, 20)};
  l.daily_button = {w / 2 - 60 + jitter(-40, 40), h - 180 + jitter(-40, 30)};
  l.main_button = {w / 2 + 120 + jitter(-40, 40), h - 180 + jitter(-40, 30)};
  l.claim_popup = {w / 2 - 20 + jitter(-40, 40), h - 270 + jitter(-20, 20)};
  l.banner = {20 + jitter(0, 40), h - 290 + jitter(0, 30), 330, 120};
  l.prompt = {w / 2 - 150 + jitter(-80, 80), 200 + jitter(-20, 20), 300, 120};
  l.shop = {w - 440 - jitter(0, 20), 64 + jitter(0, 20), 420, 330};
  l.bag = {300 + jitter(-60, 20), 90 + jitter(0, 20), 240, 250};
  l.receipt = {380 + jitter(-40, 40), 220 + jitter(0, 30), 240, 100};
  l.revive = {w / 2 - 130 + jitter(-80, 80), 200 + jitter(-30, 30), 260, 120};
  l.skills = {120 + jitter(-30, 30), 64 + jitter(0, 20), 340, 270};
  l.reconnect = {w / 2 - 150 + jitter(-60, 60), h / 2 - 90 + jitter(-30, 30), 300, 130};
  l.enter = {w / 2 - 60 + jitter(-40, 40), h * 2 / 3 + jitter(-30, 30)};
  return l;
}

}  // namespace vxmr::sim
