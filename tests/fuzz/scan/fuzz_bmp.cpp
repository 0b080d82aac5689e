// BMP reader: any bytes give an image or a reason, never a crash or a huge
// allocation; what it accepts, our writer writes back to the same pixels.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "scan/bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vxmr::scan;
  const BmpDecode d = decode_bmp(std::span<const std::uint8_t>(data, size));
  if (d.ok()) {
    if (d.image.empty()) std::abort();
    const BmpDecode again = decode_bmp(encode_bmp(d.image.view(), BmpBits::k24));
    if (!again.ok() || !(again.image == d.image)) std::abort();
  } else if (!d.image.empty()) {
    std::abort();
  }
  return 0;
}
