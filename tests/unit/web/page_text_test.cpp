#include "web/page_text.h"

#include <gtest/gtest.h>

#include "web/http_client.h"

namespace vxmr::web {
namespace {

TEST(PageText, TextBeforeTheFirstZeroByteAsUtf8) {
  using namespace std::string_literals;
  struct Case {
    std::string body;
    std::string want;
  } cases[] = {
      {"", ""},
      // An address passes exactly, line break and blanks included.
      {"http://ad.vendor.test/p?a=1\r\n  ", "http://ad.vendor.test/p?a=1\r\n  "},
      {"ab\0cd"s, "ab"},
      {"\0abc"s, ""},
      {failed_body(), ""},
      // Code page 936 text: "日常" (C8D5 B3A3) becomes UTF-8.
      {"x\xc8\xd5\xb3\xa3", "x\xe6\x97\xa5\xe5\xb8\xb8"},
      {"\xc8\xd5\0\xb3\xa3"s, "\xe6\x97\xa5"},
      // UTF-8 text stays UTF-8, with or without a signature, though its
      // bytes would also read as code page 936 pairs: "日常" is E697A5 E5B8B8.
      {"\xe6\x97\xa5\xe5\xb8\xb8", "\xe6\x97\xa5\xe5\xb8\xb8"},
      {"\xef\xbb\xbfhttp://ad.test/\xe6\x97\xa5", "http://ad.test/\xe6\x97\xa5"},
      // No code page 936 text: the bytes as they came.
      {"\xff\xfe", "\xff\xfe"},
      {"ok\xc8", "ok\xc8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(page_text(c.body), c.want);
  }
  EXPECT_EQ(failed_body(), std::string(255, '\0'));
}

}  // namespace
}  // namespace vxmr::web
