/*
 * Builds the deployment values from environment variables, falling back to compiled-in values, and
 * an empty variable counts as unset.
 */
#include "app/deployment.h"

#include <cstdlib>

namespace vxmr::app {
namespace {

constexpr const char* kVendorHost = "www.korrin.example";
constexpr const char* kAdLink = "http://xinfu.korrin.example/";
constexpr const char* kFeedbackEmail = "support@korrin.example";
constexpr const char* kBrowserProgram = "iexplore.exe";

// For example, VXMR_BROWSER unset or set to empty text yields the shipped program, while any
// non-empty text replaces it whole.
std::string from_env(const char* name, const char* shipped) {
  const char* v = std::getenv(name);
  return (v && *v) ? std::string(v) : std::string(shipped);
}

}  // namespace

Deployment deployment() {
  // Braced in the order of Deployment's members, so reordering either side would silently swap
  // values.
  return {
      from_env("VXMR_VENDOR_HOST", kVendorHost),
      from_env("VXMR_AD_LINK", kAdLink),
      from_env("VXMR_FEEDBACK_EMAIL", kFeedbackEmail),
      from_env("VXMR_BROWSER", kBrowserProgram),
      from_env("VXMR_RECORD_PROGRAM", ""),
  };
}

std::string vendor_site_address(const Deployment& d) { return "http://" + d.vendor_host; }

}  // namespace vxmr::app
