/*
 * Draws the ground image that lies under the interface and places the fixed interface pieces into
 * a Ui. render_scene paints in passes, each over the one before: tiles with one speck each, a
 * winding path, fourteen trees, then optional noise. Every random choice comes from an Rng seeded
 * from `seed`, so the pixels depend only on the arguments. scroll_offset turns world time into a
 * to-and-fro offset, and collect_hud only queues fills and labels on the Hud layer.
 */
#include "sim/scene.h"

#include <algorithm>
#include <string>

#include "sim/canvas.h"
#include "sim/rng.h"

namespace vxmr::sim {
namespace {

constexpr int kTile = 16;

// Seeds a fresh Rng from both values and takes its first output, so a tile's value depends only on
// the seed and the tile's key, never on earlier calls.
std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
  Rng r(a * 0x100000001b3ull ^ b);
  return r.next();
}

}  // namespace

int scroll_offset(std::int64_t ms) {
  // Counts up from 0 to kScrollSpan and back down once every 2*kScrollSpan steps. For example,
  // ms=17000 gives step 170, which lies past the span, so the result is 320-170=150.
  const std::int64_t step = (ms / kScrollStepMs) % (2 * kScrollSpan);
  return int(step <= kScrollSpan ? step : 2 * kScrollSpan - step);
}

scan::Image render_scene(const Layout& layout, Look look, std::uint64_t seed, int noise_percent, int extra_width,
                         bool flat) {
  const Palette& p = palette(look);
  // A negative extra_width is clamped to 0, so the image is never narrower than the layout.
  const int width = layout.width + std::max(0, extra_width);
  scan::Image img(width, layout.height);
  // Returns before any Rng is drawn, so a flat ground has a single colour.
  if (flat) {
    img.fill(p.scene_a);
    return img;
  }
  // Ceiling division makes the last tile row and column reach past the edge. For example, a width
  // of 1000 gives 63 tiles covering 1008 px.
  const int tiles_x = (width + kTile - 1) / kTile, tiles_y = (layout.height + kTile - 1) / kTile;
  for (int ty = 0; ty < tiles_y; ++ty)
    for (int tx = 0; tx < tiles_x; ++tx) {
      // The key ty*4096+tx stays distinct for each tile while tx is below 4096.
      const std::uint64_t h = mix(seed, std::uint64_t(ty) * 4096 + std::uint64_t(tx));
      // About one tile in seven (h%7==0) takes scene_c. The other tiles form a checkerboard of
      // scene_a and scene_b.
      const scan::Argb c = (h % 7 == 0) ? p.scene_c : ((tx + ty) % 2 ? p.scene_a : p.scene_b);
      fill_rect(img, {tx * kTile, ty * kTile, kTile, kTile}, c);
      // A speck per tile, so the ground is not flat.
      put_pixel(img, tx * kTile + int(h >> 8) % kTile, ty * kTile + int(h >> 16) % kTile, p.scene_c);
    }
  // A winding path from left to right.
  for (int x = 0; x < width; ++x) {
    // x/40 flips the path between +12 and -12 every 40 columns, and (x%40)/4 adds 0 to 9 within
    // each stretch. For example, x=45 gives mid-height+12+1. The band drawn is 28 px tall.
    const int centre = layout.height / 2 + ((x / 40) % 2 ? 12 : -12) + (x % 40) / 4;
    fill_rect(img, {x, centre - 14, 1, 28}, p.scene_path);
  }
  // Trees: dark discs with a trunk.
  Rng trees(seed ^ 0x7472656573ull);
  const scan::Argb leaf = look == Look::Xp ? 0xff202034 : 0xff1c401c;
  const scan::Argb trunk = look == Look::Xp ? 0xff3a3040 : 0xff4a3018;
  // Centres stay 60 px clear of the top and bottom. The trunk (5x12, starting 8 below the centre)
  // is drawn first, so the radius-12 disc covers its top four rows.
  for (int i = 0; i < 14; ++i) {
    const int cx = trees.range(0, width - 1), cy = trees.range(60, layout.height - 60);
    fill_rect(img, {cx - 2, cy + 8, 5, 12}, trunk);
    for (int y = -12; y <= 12; ++y)
      for (int x = -12; x <= 12; ++x)
        if (x * x + y * y <= 144) put_pixel(img, cx + x, cy + y, leaf);
  }
  if (noise_percent > 0) {
    // This Rng is seeded apart from the trees' Rng, so the noise does not depend on how many
    // values the trees consumed.
    Rng noise(seed ^ 0x6e6f697365ull);
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const std::uint64_t r = noise.next();
        // One value is drawn per pixel whether or not that pixel changes. r%100 picks the pixel,
        // so 100 or more recolours every one. The top 24 bits give the colour, with alpha forced
        // opaque.
        if (int(r % 100) < noise_percent) img.set(x, y, 0xff000000u | scan::Argb(r >> 40));
      }
  }
  return img;
}

void collect_hud(Ui& ui, const Layout& l, Look look, int potions, bool dead) {
  const Palette& p = palette(look);
  const Rect& pr = l.portrait;
  ui.fill(Layer::Hud, pr, p.hud_fill);
  ui.fill(Layer::Hud, {pr.x + 4, pr.y + 4, 48, 48}, p.panel_title_fill);
  ui.label(Layer::Hud, "侠", p.panel_title_text, {pr.x + 20, pr.y + 20});
  ui.label(Layer::Hud, "Lv.35", p.text, {pr.x + 58, pr.y + 4});
  // A dead character keeps a full-length HP bar, drawn in the dim text colour.
  ui.fill(Layer::Hud, {pr.x + 58, pr.y + 24, 150, 8}, dead ? p.text_dim : p.hp);
  ui.fill(Layer::Hud, {pr.x + 58, pr.y + 34, 150, 6}, p.mp);
  ui.label(Layer::Hud, "药 " + std::to_string(potions), p.text, {pr.x + 120, pr.y + 4});

  for (int i = 0; i < 3; ++i) {
    const Rect icon = {l.activity_bar.x + i * 40, l.activity_bar.y, 34, 34};
    ui.fill(Layer::Hud, icon, p.panel_border);
    ui.fill(Layer::Hud, icon.inset(2), p.panel_title_fill);
    const char* glyphs[] = {"商", "福", "榜"};
    ui.label(Layer::Hud, glyphs[i], p.panel_title_text, {icon.x + 9, icon.y + 9});
  }

  const Rect& b = l.bottom_bar;
  ui.fill(Layer::Hud, b, p.hud_fill);
  for (int i = 0; i < 8; ++i) {
    // The 38 px slots sit 44 px apart, leaving 6 px gaps, with the first one 240 px into the bar.
    const Rect slot = {b.x + 240 + i * 44, b.y + 6, 38, 38};
    ui.fill(Layer::Hud, slot, p.panel_border);
    ui.fill(Layer::Hud, slot.inset(2), p.panel_fill);
    ui.label(Layer::Hud, std::to_string(i + 1), p.text_dim, {slot.x + 3, slot.y + 2});
  }
}

}  // namespace vxmr::sim
