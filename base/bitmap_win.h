// The bitmap header of a frame as scan::Image lays out its pixels: 32 bits
// a pixel (blue, green, red, unused), rows from the top. Both the capture's
// DIB section and the practice game's painting describe their pixels so.
#pragma once

#include <windows.h>

namespace vxmr::win {

inline BITMAPINFO top_down_32bit(int width, int height) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;  // negative: top-down
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  return bi;
}

}  // namespace vxmr::win
