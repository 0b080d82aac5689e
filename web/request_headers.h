// The header lines every request carries: the caller's own, then the
// defaults it lacks, the way an old desktop browser would send them.
#pragma once

#include <string>
#include <string_view>

namespace vxmr::web {

inline constexpr std::string_view kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
inline constexpr std::string_view kHttpVersion = "HTTP/1.1";

// Appends, in this order, each default line whose name ("Accept: ",
// "Referer: ", "Accept-Language: ") the text does not contain anywhere,
// letter case ignored: the Accept list of image and office types, the URL
// itself as Referer, and zh-cn. Every line ends in "\r\n"; so must the
// caller's.
void complete_request_headers(std::string& headers, std::string_view url);

// The two lines that announce a form body: Content-Type
// application/x-www-form-urlencoded and its Content-Length.
std::string form_headers(size_t body_size);

// The lines that announce a POST body: the form's two when the caller's
// header text names no Content-Type of its own (any letter case), else only
// the Content-Length.
std::string body_headers(std::string_view headers, size_t body_size);

}  // namespace vxmr::web
