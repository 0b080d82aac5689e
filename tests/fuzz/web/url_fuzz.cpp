// Addresses and caller header texts of any shape: splitting either refuses
// or gives parts that put back together split the same way, and completing
// headers only ever appends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "web/ascii.h"
#include "web/request_headers.h"
#include "web/url_parts.h"

using namespace vxmr::web;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The first line is the address, the rest the caller's headers.
  const size_t cut = input.find('\n');
  const std::string_view url = input.substr(0, cut);
  const std::string_view caller = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);

  if (auto parts = split_url(url)) {
    check(!parts->host.empty());
    check(parts->host.find_first_of("/?:") == std::string::npos);
    for (char c : parts->host) check(!(c >= 'A' && c <= 'Z') && static_cast<unsigned char>(c) >= 0x20);
    check(!parts->object.empty() && parts->object.front() == '/');
    check(parts->object.find_first_of("\r\n") == std::string::npos);

    std::string again = "http://" + parts->host;
    if (parts->port) again += ":" + std::to_string(parts->port);
    again += parts->object;
    auto reparsed = split_url(again);
    check(reparsed && reparsed->host == parts->host && reparsed->port == parts->port &&
          reparsed->object == parts->object);
  }

  std::string headers(caller);
  complete_request_headers(headers, url);
  check(headers.compare(0, caller.size(), caller) == 0);
  for (std::string_view name : {"Accept: ", "Referer: ", "Accept-Language: "}) {
    check(contains_ignoring_case(headers, name));
  }
  return 0;
}
