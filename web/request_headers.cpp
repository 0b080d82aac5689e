#include "web/request_headers.h"

#include "web/ascii.h"

namespace vxmr::web {
namespace {

constexpr std::string_view kAcceptName = "Accept: ";
constexpr std::string_view kAcceptValue =
    "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*";
constexpr std::string_view kRefererName = "Referer: ";
constexpr std::string_view kLanguageName = "Accept-Language: ";
constexpr std::string_view kLanguageValue = "zh-cn";
constexpr std::string_view kLineEnd = "\r\n";

void add_if_missing(std::string& headers, std::string_view name, std::string_view value) {
  // Searched in the text as it stands, so a default added just before counts
  // as well ("Accept-Language: " never contains "Accept: ", though).
  if (contains_ignoring_case(headers, name)) return;
  headers.append(name).append(value).append(kLineEnd);
}

}  // namespace

void complete_request_headers(std::string& headers, std::string_view url) {
  add_if_missing(headers, kAcceptName, kAcceptValue);
  add_if_missing(headers, kRefererName, url);
  add_if_missing(headers, kLanguageName, kLanguageValue);
}

std::string form_headers(size_t body_size) {
  return "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body_size) +
         std::string(kLineEnd);
}

std::string body_headers(std::string_view headers, size_t body_size) {
  // A line of its own, not the end of another header's name.
  if (!contains_ignoring_case("\r\n" + std::string(headers), "\r\nContent-Type:")) return form_headers(body_size);
  return "Content-Length: " + std::to_string(body_size) + std::string(kLineEnd);
}

}  // namespace vxmr::web
