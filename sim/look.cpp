/*
 * Holds the colours and sizes of the two looks and draws the shared elements from them: buttons,
 * close crosses, the treasure icon, panels and labels. Each Skin picks one row of the plain or xp
 * style table. That row's padding and text scale decide both a button's rectangle and where its
 * caption sits, so button_rect and draw_button need the same look, skin and caption to agree. All
 * text goes through text_style, which gives xp bold pixel text and plain smooth text.
 */
#include "sim/look.h"

#include "sim/canvas.h"

namespace vxmr::sim {
namespace {

using scan::Argb;

constexpr Argb kYellow = 0xfffffc00;   // quest-line and pop-up captions
constexpr Argb kBronze = 0xff9b7d44;   // close cross, skills heading, upgrade
// Counts the skins up to the last enumerator, Enter, so Enter must stay last; each table needs
// exactly this many rows in enum order, or a skin reads another skin's row.
constexpr int kSkinCount = int(Skin::Enter) + 1;

struct SkinStyle {
  Argb border, fill, shade, caption;
  Argb outline;  // zero: the caption has no ring
  // pad_x and pad_y are the space on each side of the caption; scale multiplies the text size.
  int pad_x, pad_y, scale;
};

// Indexed by Skin.
constexpr SkinStyle kPlainSkins[kSkinCount] = {
    {0xff5a1e0a, 0xffe0502a, 0xffd04020, kYellow, 0xff3c1000, 6, 4, 1},     // Popup
    {0xff0c2c50, 0xff2a6ab8, 0xff1e58a0, kYellow, 0xff08203c, 6, 4, 1},     // QuestLine
    {0xff0c2c50, 0xff2a6ab8, 0xff1e58a0, kYellow, 0xff08203c, 8, 5, 2},     // QuestLineLarge
    {0xff6a4a10, 0xfff0c850, 0xffe0b040, 0xff4a2800, 0, 8, 5, 1},           // Quest
    {0xff6a1a00, 0xffff8a20, 0xfff07010, 0xfffff4d0, 0, 14, 8, 1},          // JoinLarge
    {0xff1a4a1a, 0xff3cb43c, 0xff30a030, 0xfffffff0, 0, 6, 3, 1},           // Join
    {0xff4a0a0a, 0xffb02020, 0xff981818, 0xffffe0a0, 0, 8, 4, 1},           // Leave
    {0xff0a3a4a, 0xff20a0c0, 0xff1890b0, 0xfff0fff0, 0, 8, 4, 1},           // Confirm
    {0xff4a3a0a, 0xffe8b830, 0xffd8a820, 0xff3a2000, 0, 10, 4, 1},          // Buy
    {0xff3a0a3a, 0xff9030a0, 0xff802890, 0xfffff0ff, 0, 8, 5, 1},           // Revive
    {0xff5a2a00, 0xffff6a00, 0xffe85a00, 0xfffff8e0, 0, 8, 5, 1},           // Stronger
    {0xff5a4020, 0xff2a1c0c, 0xff22160a, kBronze, 0, 6, 3, 1},              // Upgrade
    {0xff4a3418, 0xff1e140a, 0xff1e140a, kBronze, 0, 6, 4, 1},              // Heading
    {0xff2a0a4a, 0xff4a1a7a, 0xff3a1068, 0xffffe6a0, 0, 8, 5, 1},           // Banner
    {0xff3a2a10, 0xff6a4a20, 0xff5e4018, 0xffffe8b0, 0, 8, 4, 1},           // PromptTitle
    {0xff0a2a3a, 0xff2a8ad0, 0xff2078c0, 0xffffffff, 0, 10, 5, 1},          // Reconnect
    {0xff5a3a00, 0xffe0a020, 0xffd09010, 0xff3a1a00, 0, 16, 8, 1},          // Enter
};

// Rows follow Skin order, as in kPlainSkins.
constexpr SkinStyle kXpSkins[kSkinCount] = {
    {0xff202060, 0xff3c78dc, 0xff2c64d0, kYellow, 0xff101030, 4, 3, 1},     // Popup
    {0xff3a1a00, 0xff6a8a20, 0xff5a7818, kYellow, 0xff1a2a00, 5, 3, 1},     // QuestLine
    {0xff3a1a00, 0xff6a8a20, 0xff5a7818, kYellow, 0xff1a2a00, 6, 4, 2},     // QuestLineLarge
    {0xff404040, 0xffd0d0d0, 0xffb8b8b8, 0xff202080, 0, 6, 4, 1},           // Quest
    {0xff203020, 0xff40a040, 0xff309030, 0xffffffe0, 0, 12, 6, 1},          // JoinLarge
    {0xff4a2a4a, 0xffb050b0, 0xffa040a0, 0xfffffff0, 0, 5, 3, 1},           // Join
    {0xff2a2a2a, 0xff707070, 0xff606060, 0xffffe0a0, 0, 6, 3, 1},           // Leave
    {0xff4a3a0a, 0xffd0a030, 0xffc09020, 0xff2a1a00, 0, 6, 3, 1},           // Confirm
    {0xff0a3a4a, 0xff2090b0, 0xff1880a0, 0xfff0fff0, 0, 8, 3, 1},           // Buy
    {0xff0a0a3a, 0xff3040a0, 0xff283890, 0xfffff0ff, 0, 6, 4, 1},           // Revive
    {0xff303000, 0xffc0c030, 0xffb0b020, 0xff202000, 0, 6, 4, 1},           // Stronger
    {0xff6a6a6a, 0xff1a1a1a, 0xff141414, kBronze, 0, 5, 2, 1},              // Upgrade
    {0xff707070, 0xff0c0c0c, 0xff0c0c0c, kBronze, 0, 5, 3, 1},              // Heading
    {0xff0a2a4a, 0xff1a4a7a, 0xff10406e, 0xffffe6a0, 0, 6, 4, 1},           // Banner
    {0xff303030, 0xff505050, 0xff484848, 0xffffe8b0, 0, 6, 3, 1},           // PromptTitle
    {0xff002a00, 0xff30a060, 0xff289050, 0xffffffff, 0, 8, 4, 1},           // Reconnect
    {0xff404000, 0xffd0d040, 0xffc0c030, 0xff202000, 0, 12, 6, 1},          // Enter
};

// Values go in Palette's declaration order: four scene, four panel, two text and three hud
// colours, then the tracker shade.
constexpr Palette kPlainPalette = {
    0xff2e5a2e, 0xff2a522a, 0xff34622f, 0xff7a6a44,  // scene
    0xff3a2a14, 0xff1c1610, 0xff4a3618, 0xffe8d8a8,  // panel
    0xffe0d8b0, 0xff9a927a,                          // text
    0xff141008, 0xffc02020, 0xff2040c0,              // hud
    55,                                              // the tracker: the world shows through
};

// A tracker shade of 0 asks for an opaque hud_fill backdrop instead of darkening the world.
constexpr Palette kXpPalette = {
    0xff2a2a3a, 0xff26263a, 0xff30304a, 0xff5a5060,
    0xff505060, 0xff18181e, 0xff283050, 0xffd8e0f0,
    0xffd0d4e0, 0xff8a8ea0,
    0xff0c0c14, 0xffb01818, 0xff1830b0,
    0,
};

// Any look other than Xp reads the plain table.
const SkinStyle& skin_style(Look look, Skin skin) {
  return (look == Look::Xp ? kXpSkins : kPlainSkins)[int(skin)];
}

}  // namespace

std::string_view look_name(Look look) { return look == Look::Xp ? "xp" : "plain"; }

// Only the exact lower-case names match; anything else gives nullopt.
std::optional<Look> parse_look(std::string_view name) {
  if (name == "plain") return Look::Plain;
  if (name == "xp") return Look::Xp;
  return std::nullopt;
}

const Palette& palette(Look look) { return look == Look::Xp ? kXpPalette : kPlainPalette; }

// Aggregate order is bold, scale, smooth: xp gets bold pixel text, plain gets smooth text, never
// both.
TextStyle text_style(Look look, int scale) { return {look == Look::Xp, scale, look == Look::Plain}; }

scan::Argb caption_colour(Look look, Skin skin) { return skin_style(look, skin).caption; }

// Width is the caption width plus pad_x on both sides; height is the 16 x scale text line plus
// pad_y twice. For plain QuestLineLarge that is 16 x 2 + 2 x 5 = 42 pixels high.
Rect button_rect(Look look, Skin skin, std::string_view caption, Point at) {
  const SkinStyle& s = skin_style(look, skin);
  const TextStyle ts = text_style(look, s.scale);
  return {at.x, at.y, text_width(caption, ts) + 2 * s.pad_x, text_height(ts) + 2 * s.pad_y};
}

void draw_button(scan::Image& image, Look look, Skin skin, const Rect& r, std::string_view caption) {
  const SkinStyle& s = skin_style(look, skin);
  const TextStyle ts = text_style(look, s.scale);
  // The fill stops one pixel short of the edge and the frame is drawn after it, so the four
  // corners end up in the border colour that the image search treats as background.
  fill_two_tone(image, r.inset(1), s.fill, s.shade);
  frame_rect(image, r, s.border);
  // The caption is centred; with odd slack the spare pixel goes right or below, since the division
  // rounds down.
  const int tx = r.x + (r.w - text_width(caption, ts)) / 2;
  const int ty = r.y + (r.h - text_height(ts)) / 2;
  if (s.outline)
    draw_text_outlined(image, tx, ty, caption, s.caption, s.outline, ts);
  else
    draw_text(image, tx, ty, caption, s.caption, ts);
}

Rect close_rect(Look look, Point at) {
  const int size = look == Look::Xp ? 18 : 20;
  return {at.x, at.y, size, size};
}

void draw_close(scan::Image& image, Look look, const Rect& r) {
  const bool xp = look == Look::Xp;
  fill_rect(image, r.inset(1), xp ? 0xff300808 : 0xff1e140a);
  frame_rect(image, r, xp ? 0xff808080 : 0xff4a3418);
  // m is the margin from each edge: a 20-pixel plain box gives a 12-pixel cross, an 18-pixel xp
  // box a 10-pixel one.
  const int m = 4, n = r.w - 2 * m;  // the cross spans n x n pixels
  // Each i sets one pixel on the falling diagonal and one on the rising diagonal of the n x n
  // square.
  for (int i = 0; i < n; ++i) {
    put_pixel(image, r.x + m + i, r.y + m + i, kBronze);
    put_pixel(image, r.x + m + n - 1 - i, r.y + m + i, kBronze);
    if (!xp) {  // plain: two pixels thick
      // The extra pixel lies right of the falling diagonal and left of the rising one.
      put_pixel(image, r.x + m + i + 1, r.y + m + i, kBronze);
      put_pixel(image, r.x + m + n - 2 - i, r.y + m + i, kBronze);
    }
  }
}

Rect icon_rect(Look look, Point at) {
  const int size = look == Look::Xp ? 36 : 40;
  return {at.x, at.y, size, size};
}

void draw_treasure_icon(scan::Image& image, Look look, const Rect& r) {
  const bool xp = look == Look::Xp;
  const Argb sky = xp ? 0xff2a1050 : 0xff101a40;
  const Argb moon = xp ? 0xfff0e0ff : 0xfff8f0c0;
  const Argb hall = xp ? 0xffc03060 : 0xffb02828;
  const Argb roof = xp ? 0xff40c0a0 : 0xffe0a020;
  fill_rect(image, r.inset(1), sky);
  frame_rect(image, r, xp ? 0xff8060a0 : 0xffc8a040);
  // Crescent: a disc minus the same disc shifted right and up.
  const int cx = r.x + r.w / 2 - 2, cy = r.y + r.h / 3, rad = r.w / 4;
  for (int y = -rad; y <= rad; ++y)
    for (int x = -rad; x <= rad; ++x) {
      const bool in = x * x + y * y <= rad * rad;
      const int sx = x - rad / 2, sy = y + rad / 3;
      const bool cut = sx * sx + sy * sy <= rad * rad;
      if (in && !cut) put_pixel(image, cx + x, cy + y, moon);
    }
  // Palace: a hall with a stepped roof on the bottom edge.
  const int base = r.bottom() - 4;
  fill_rect(image, {r.x + 8, base - 8, r.w - 16, 8}, hall);
  fill_rect(image, {r.x + 6, base - 11, r.w - 12, 3}, roof);
  fill_rect(image, {r.x + 12, base - 14, r.w - 24, 3}, roof);
  // Comes after the hall so the door is cut back to the sky colour.
  fill_rect(image, {r.x + r.w / 2 - 2, base - 5, 4, 5}, sky);  // door
}

// Drawn as body, title bar, frame, then title, so the frame covers the edges of both fills; plain
// frames are 2 pixels thick, xp frames 1.
void draw_panel(scan::Image& image, Look look, const Rect& r, std::string_view title) {
  const Palette& p = palette(look);
  fill_rect(image, r, p.panel_fill);
  fill_rect(image, {r.x, r.y, r.w, kPanelTitleHeight}, p.panel_title_fill);
  frame_rect(image, r, p.panel_border, look == Look::Xp ? 1 : 2);
  // The title sits 8 pixels in from the left and is centred in the 22-pixel bar: (22 - 16) / 2 = 3
  // pixels down.
  draw_text(image, r.x + 8, r.y + (kPanelTitleHeight - kGlyphHeight) / 2, title, p.panel_title_text,
            text_style(look));
}

// Labels always use the look's text style at scale 1.
void draw_label(scan::Image& image, Look look, int x, int y, std::string_view text, scan::Argb colour) {
  draw_text(image, x, y, text, colour, text_style(look));
}

}  // namespace vxmr::sim
