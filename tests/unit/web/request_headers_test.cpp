/*
 * Checks two helpers that build HTTP request header text. complete_request_headers appends, after
 * the caller's lines, only the default Accept, Referer (the URL) and Accept-Language lines whose
 * names are missing, in that order. A header's whole name is compared in any letter case, and a
 * second call changes nothing. body_headers adds a form Content-Type unless the caller names one,
 * and in each shown case a Content-Length with the given size.
 */
#include "web/request_headers.h"

#include <gtest/gtest.h>

namespace vxmr::web {
namespace {

// The Referer default repeats this URL, as kReferer shows.
constexpr const char* kUrl = "http://h/ad.txt";
constexpr const char* kAccept =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*\r\n";
constexpr const char* kReferer = "Referer: http://h/ad.txt\r\n";
constexpr const char* kLanguage = "Accept-Language: zh-cn\r\n";

// Only a whole header name counts: "accept-language" is not an Accept line, so the Accept default
// is still added before the Referer.
TEST(CompleteRequestHeaders, AddsOnlyTheMissingDefaultsInOrder) {
  struct Case {
    const char* caller;
    std::string want;
  } cases[] = {
      {"", std::string(kAccept) + kReferer + kLanguage},
      // The caller's Accept line in any letter case wins; the others still come.
      {"Accept: text/plain\r\n", std::string("Accept: text/plain\r\n") + kReferer + kLanguage},
      {"accept: text/plain\r\n", std::string("accept: text/plain\r\n") + kReferer + kLanguage},
      {"X-A: 1\r\nACCEPT: */*\r\n", std::string("X-A: 1\r\nACCEPT: */*\r\n") + kReferer + kLanguage},
      // Accept-Language is no Accept line: the Accept default still comes.
      {"accept-language: en\r\n", std::string("accept-language: en\r\n") + kAccept + kReferer},
      {"REFERER: http://other/\r\n", std::string("REFERER: http://other/\r\n") + kAccept + kLanguage},
      {"Referer: r\r\nAccept: a\r\nAccept-Language: l\r\n", "Referer: r\r\nAccept: a\r\nAccept-Language: l\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caller);
    std::string headers = c.caller;
    complete_request_headers(headers, kUrl);
    EXPECT_EQ(headers, c.want);
    // Completing twice adds nothing more.
    complete_request_headers(headers, kUrl);
    EXPECT_EQ(headers, c.want);
  }
}

TEST(BodyHeaders, AFormUnlessTheCallerNamesItsOwnContentType) {
  // The number passed in is the body's length, written back as Content-Length.
  EXPECT_EQ(body_headers("", 12), "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 12\r\n");
  EXPECT_EQ(body_headers("content-type: application/json\r\n", 7), "Content-Length: 7\r\n");
  EXPECT_EQ(body_headers("X-A: 1\r\nContent-Type: text/plain\r\n", 7), "Content-Length: 7\r\n");
  // Only a header named exactly Content-Type, in any case, suppresses the form type.
  EXPECT_EQ(body_headers("X-Content-Type: json\r\n", 3),
            "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 3\r\n")
      << "another header's name ending in it is no Content-Type";
}

}  // namespace
}  // namespace vxmr::web
