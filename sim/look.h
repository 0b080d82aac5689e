// The two looks of the practice game. "plain" and "xp" draw the same
// elements with the same captions in the same caption colours, but with other
// pixel art, fills and sizes, and xp draws its text bold; the assistant's two
// reference sets (plain and _xp) are captured one from each look.
//
// Rules every element keeps, because the assistant's image search depends on
// them:
//  - A button's four corner pixels are its border colour; the search treats
//    that colour as background, so only fill and caption count.
//  - Captions are in their caption colour: xp's solid and unsmoothed, plain's
//    drawn anti-aliased by a real font (their middles in exactly that colour).
//  - Pop-up buttons (use, equip, claim now, confirm change) have a yellow
//    fffc00 caption inside a dark ring (every channel well under c6/c2/b4) on
//    a fill with at least one channel above that, so both the yellow mask and
//    the dark mask of the caption are unambiguous.
//  - Quest-line buttons have yellow fffc00 captions; close, skills heading
//    and upgrade buttons draw their caption or glyph in 9b7d44.
#pragma once

#include <optional>
#include <string_view>

#include "scan/image.h"
#include "sim/font.h"
#include "sim/geometry.h"

namespace vxmr::sim {

enum class Look { Plain, Xp };

std::string_view look_name(Look look);
std::optional<Look> parse_look(std::string_view name);

// Button families; each element name maps to one (see elements.h).
enum class Skin {
  Popup,           // shiyong, zhuangbei, xianzailingqu, querengenggai
  QuestLine,       // wancheng, kaiqi, jixu, huodezuoji, shenjiangboss
  QuestLineLarge,  // shiyong2: "use" in the quest line's large style
  Quest,           // renwu
  JoinLarge,       // lijicanyuda
  Join,            // lijicanyu
  Leave,           // tuichubaozang
  Confirm,         // querendakai
  Buy,             // goumai
  Revive,          // huichengfuhuo
  Stronger,        // bianqiang
  Upgrade,         // shengji
  Heading,         // jineng
  Banner,          // guanghangongxunbaokaiqi
  PromptTitle,     // goumaiyaopin
  Reconnect,       // chonglianjie
  Enter,           // jinruyouxi
};

struct Palette {
  scan::Argb scene_a, scene_b, scene_c, scene_path;  // ground tiles
  scan::Argb panel_border, panel_fill, panel_title_fill, panel_title_text;
  scan::Argb text, text_dim;
  scan::Argb hud_fill, hp, mp;
  // The quest tracker's backdrop: this percentage of black over the world
  // (translucent), or 0 for an opaque hud_fill.
  int tracker_shade;
};

const Palette& palette(Look look);
TextStyle text_style(Look look, int scale = 1);

scan::Argb caption_colour(Look look, Skin skin);
// The button for caption with its top-left at `at`.
Rect button_rect(Look look, Skin skin, std::string_view caption, Point at);
void draw_button(scan::Image& image, Look look, Skin skin, const Rect& r, std::string_view caption);

// Close button: a cross in 9b7d44 on a small dark square.
Rect close_rect(Look look, Point at);
void draw_close(scan::Image& image, Look look, const Rect& r);

// The treasure-hunt icon of the activity bar.
Rect icon_rect(Look look, Point at);
void draw_treasure_icon(scan::Image& image, Look look, const Rect& r);

// A window: frame, title bar with its title, body.
constexpr int kPanelTitleHeight = 22;
void draw_panel(scan::Image& image, Look look, const Rect& r, std::string_view title);

void draw_label(scan::Image& image, Look look, int x, int y, std::string_view text, scan::Argb colour);

}  // namespace vxmr::sim
