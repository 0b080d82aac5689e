// The start page: the vendor's address carrying the first-run stamp, the
// advert configuration that may name another page, and the command line
// that hands the chosen address to the browser.
#pragma once

#include <string>
#include <string_view>

namespace vxmr::app {

// "http://" + host + "/?time=" + stamp + "&port=hh&game=vxmr".
std::string vendor_address(std::string_view vendor_host, std::string_view stamp);

// "http://" + host + "/ad_config/vxmr.txt".
std::string advert_config_address(std::string_view vendor_host);

// The page to open: the advert body itself, unchanged, when it begins with
// "http://" (exactly, letter case counts); else the vendor address.
std::string choose_start_page(std::string_view advert_body, std::string_view vendor_addr);

// text as exactly one command-line argument by the Windows rules: enclosed in
// quotes, a quote inside written \", backslashes before a quote (or before
// the closing quote) doubled. What comes from the network can then add no
// argument of its own; the program receives the text as it was, line breaks
// included.
std::string quote_argument(std::string_view text);

}  // namespace vxmr::app
