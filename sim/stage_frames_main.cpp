// sim-stages: writes the reference stages of one look as BMP frames, and a
// manifest of every element on them, for scripts/make-assets.sh to cut the
// shipped references from.
//
//   sim-stages plain|xp OUT_DIR
//
// The world is flat: a text's only sample must lie on a plain background,
// and the quest tracker lets the world show through in the plain look.
//
// Manifest lines (OUT_DIR/elements.txt), one per visible element:
//   FRAME.bmp image|text REFERENCE X1 Y1 X2 Y2 RRGGBB
// X2 and Y2 are exclusive; RRGGBB is the text's colour (000000 for images).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "scan/bmp.h"
#include "sim/reference_stages.h"
#include "sim/smooth_font.h"

int main(int argc, char** argv) {
  if (argc != 3 || (std::string(argv[1]) != "plain" && std::string(argv[1]) != "xp")) {
    std::cerr << "usage: sim-stages plain|xp OUT_DIR\n";
    return 2;
  }
  const std::string look = argv[1];
  const std::filesystem::path out = argv[2];
  std::filesystem::create_directories(out);
  std::string error;
  if (const std::string why = look == "plain" ? vxmr::sim::smooth_font_problem() : ""; !why.empty()) {
    std::cerr << "sim-stages: " << why << "\n";
    return 1;
  }
  auto stages = vxmr::sim::make_reference_stages("look " + look + "\nworld flat\n", &error);
  if (!error.empty()) {
    std::cerr << "sim-stages: " << error << "\n";
    return 1;
  }
  std::ofstream manifest(out / "elements.txt", std::ios::binary | std::ios::trunc);
  int n = 0;
  for (auto& stage : stages) {
    char name[64];
    std::snprintf(name, sizeof name, "%s-%02d.bmp", look.c_str(), n++);
    const std::string why = vxmr::scan::write_bmp_file(out / name, stage.world->frame().view());
    if (!why.empty()) {
      std::cerr << "sim-stages: " << name << ": " << why << "\n";
      return 1;
    }
    for (const auto& e : stage.world->visible_elements()) {
      char colour[8];
      std::snprintf(colour, sizeof colour, "%06x", unsigned(vxmr::scan::rgb_of(e.colour)));
      manifest << name << ' ' << (e.kind == vxmr::sim::ElementKind::Text ? "text" : "image") << ' ' << e.reference
               << ' ' << e.rect.x << ' ' << e.rect.y << ' ' << e.rect.x + e.rect.w << ' ' << e.rect.y + e.rect.h
               << ' ' << (e.kind == vxmr::sim::ElementKind::Text ? colour : "000000") << '\n';
    }
  }
  std::cout << "sim-stages: " << n << " frames of the " << look << " look in " << out.string() << "\n";
  return 0;
}
