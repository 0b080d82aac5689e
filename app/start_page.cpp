/*
 * Builds the vendor and advert-configuration addresses by concatenation, picks the page to open
 * from the fetched advert body, and wraps a string as a single command-line argument; the caller
 * chains them in that order.
 */
#include "app/start_page.h"

namespace vxmr::app {

std::string vendor_address(std::string_view vendor_host, std::string_view stamp) {
  std::string a = "http://";
  a.append(vendor_host).append("/?time=").append(stamp).append("&port=hh&game=vxmr");
  return a;
}

std::string advert_config_address(std::string_view vendor_host) {
  std::string a = "http://";
  a.append(vendor_host).append("/ad_config/vxmr.txt");
  return a;
}

std::string choose_start_page(std::string_view advert_body, std::string_view vendor_addr) {
  // A body shorter than seven characters gives a shorter substring that cannot match, so an empty
  // or short body falls back to the vendor address.
  if (advert_body.substr(0, 7) == "http://") return std::string(advert_body);
  return std::string(vendor_addr);
}

std::string quote_argument(std::string_view text) {
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : text) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      out.append(backslashes * 2 + 1, '\\');  // each backslash doubled, then \"
    } else {
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out.push_back(c);
  }
  out.append(backslashes * 2, '\\');  // they stand before the closing quote
  out.push_back('"');
  return out;
}

}  // namespace vxmr::app
