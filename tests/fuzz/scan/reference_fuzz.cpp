// Reference preparation from whatever a BMP decodes to: no crash, a refusal
// for what is larger than any frame, and memory bounded by the pixels (the
// run's -rss_limit_mb catches a blow-up); a prepared reference is searched
// for in a small frame without a fault.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "scan/bmp.h"
#include "scan/image_search.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vxmr::scan;
  BmpDecode d = decode_bmp(std::span<const std::uint8_t>(data, size));
  if (!d.ok()) return 0;
  const int w = d.image.width(), h = d.image.height();
  const bool refused = !reference_size_refusal(w, h).empty();
  const auto prepared = prepare_image(std::move(d.image));
  if (refused != (prepared == nullptr)) std::abort();
  if (!prepared) return 0;

  Image frame(64, 48);
  frame.fill(argb(30, 60, 90));
  const PreparedImage* list[] = {prepared.get()};
  (void)find_image(frame.view(), {0, 0, 64, 48}, list, "", 0.9);
  (void)find_image(frame.view(), {0, 0, 64, 48}, list, "1e5a3c-101010", 0.9);
  return 0;
}
