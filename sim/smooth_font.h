// The plain look's text: a real font drawn anti-aliased. The face is
// WenQuanYi Micro Hei (Debian's fonts-wqy-microhei), rasterised by
// stb_truetype from the font file itself, so that both builds draw the same
// pixels; the Windows build carries the file beside the game.
//
// stb_truetype does not hint: at 16 pixels a stroke seldom covers a pixel
// whole. Coverage is raised by half (what is two thirds covered shows full),
// as renderers darken stems at small sizes, so the middle of a stroke shows
// the text's own colour and the rest blends into what lies behind it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vxmr::sim {

// How much of each pixel the text covers, 0 to 255, in its layout box: as
// wide as the pen moves, `pixels` high, the baseline where the face's ascent
// puts it.
struct Coverage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> alpha;

  std::uint8_t at(int x, int y) const { return alpha[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// Where the face is looked for: beside the program (when known), then
// where Debian installs it.
constexpr std::string_view kSmoothFontFile = "wqy-microhei.ttc";
constexpr std::string_view kSmoothFontSystemPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
void set_smooth_font_folder(const std::filesystem::path& folder);

// Loads the face if it is not loaded yet; why no place has it, or "" once
// it is loaded. Every function below loads it on first use (and draws
// nothing without it).
std::string smooth_font_problem();

Coverage smooth_coverage(std::string_view utf8, int pixels);
int smooth_width(std::string_view utf8, int pixels);

}  // namespace vxmr::sim
