#include "web/cookies.h"

#include <gtest/gtest.h>

namespace vxmr::web {
namespace {

std::string joined(const std::vector<CookieLine>& cookies) {
  std::string s;
  for (const CookieLine& c : cookies) s += "[" + c.name + "|" + c.value + "]";
  return s;
}

TEST(CookiesInRawHeaders, OneCookiePerSetCookieLine) {
  using namespace std::string_literals;
  struct Case {
    std::string raw;
    const char* want;
  } cases[] = {
      {"HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nContent-Length: 0\r\nSet-Cookie: b=2; path=/\r\n\r\n",
       "[a|1][b|2; path=/]"},
      // Name in any letter case, blanks after the colon optional.
      {"set-cookie: a=1\r\nSET-COOKIE:b=2\r\nSet-Cookie:\t c=3\r\n", "[a|1][b|2][c|3]"},
      // Split at the first "=": the value keeps the rest, attributes included.
      {"Set-Cookie: t=x=y; expires=Wed, 01 Jan 2031 00:00:00 GMT\r\n",
       "[t|x=y; expires=Wed, 01 Jan 2031 00:00:00 GMT]"},
      {"Set-Cookie: e=\r\n", "[e|]"},
      // Lines ended by "\n" alone; a last line without its end.
      {"HTTP/1.0 200 OK\nSet-Cookie: a=1\nSet-Cookie: b=2", "[a|1][b|2]"},
      // Nothing to set: no "=", no name, another header that merely contains the name.
      {"Set-Cookie: novalue\r\nSet-Cookie: =v\r\nSet-Cookie: \r\nX-Set-Cookie: c=3\r\nP3P: Set-Cookie: d=4\r\n", ""},
      // The buffer's text ends at its first zero byte.
      {"Set-Cookie: a=1\r\n\0Set-Cookie: b=2\r\n"s, "[a|1]"},
      {"\0Set-Cookie: b=2\r\n"s, ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(joined(cookies_in_raw_headers(c.raw)), c.want);
  }
}

}  // namespace
}  // namespace vxmr::web
