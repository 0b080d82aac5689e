// Deployment data of the vendor, in one place. Each value can be overridden
// without rebuilding through an environment variable, so that tests point the
// program at a local server and a stand-in browser.
#pragma once

#include <string>

namespace vxmr::app {

struct Deployment {
  std::string vendor_host;      // VXMR_VENDOR_HOST: the vendor web site (start page, advert configuration)
  std::string ad_link;          // VXMR_AD_LINK: target of the new-server advert link
  std::string feedback_email;   // VXMR_FEEDBACK_EMAIL: shown under the usage note
  std::string browser_program;  // VXMR_BROWSER: the program that opens the start page
  // VXMR_RECORD_PROGRAM: the program that opens the record of runs; shipped
  // "", the one the system opens .csv files with.
  std::string record_program;
};

// The shipped values, each replaced by its environment variable when that is
// set and not empty.
Deployment deployment();

// "http://" + the vendor host: the caption and target of the vendor link.
std::string vendor_site_address(const Deployment& d);

}  // namespace vxmr::app
