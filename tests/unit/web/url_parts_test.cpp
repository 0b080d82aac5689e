/*
 * Checks split_url, which turns an address into a host, a port and the object path requested from
 * it. The scheme may be http, https or absent, in any letter case. The host is lowered, and the
 * path keeps its case, its query and bytes above ASCII. A port not written in the address comes
 * back as 0; one written is kept, even 80. A missing or bad host or port, or a control character
 * anywhere, gives no value at all.
 */
#include "web/url_parts.h"

#include <gtest/gtest.h>

namespace vxmr::web {
namespace {

TEST(SplitUrl, HostPortAndObjectPath) {
  struct Case {
    const char* url;
    const char* host;
    // 0 stands for no port in the address; an explicit :80 stays 80.
    unsigned port;
    const char* object;
  } cases[] = {
      // The address the program fetches: default port, the path as given.
      {"http://www.vendor.test/ad_config/vxmr.txt", "www.vendor.test", 0, "/ad_config/vxmr.txt"},
      {"www.vendor.test/ad_config/vxmr.txt", "www.vendor.test", 0, "/ad_config/vxmr.txt"},
      // Explicit port: the host goes without it.
      {"http://127.0.0.1:8123/x/y.txt", "127.0.0.1", 8123, "/x/y.txt"},
      {"127.0.0.1:8123/x", "127.0.0.1", 8123, "/x"},
      {"http://h:65535", "h", 65535, "/"},
      {"h:1/", "h", 1, "/"},
      // No path: "/".
      {"http://www.vendor.test", "www.vendor.test", 0, "/"},
      {"www.vendor.test", "www.vendor.test", 0, "/"},
      {"http://h/", "h", 0, "/"},
      // The query stays, a "/" inside it included; after a bare host it gets its "/".
      {"http://h/a.php?x=1&y=/z", "h", 0, "/a.php?x=1&y=/z"},
      {"http://h?x=1/2", "h", 0, "/?x=1/2"},
      {"http://h:81?x", "h", 81, "/?x"},
      // Host lowered, path kept as it is; the scheme in any case.
      {"HTTP://WWW.Vendor.TEST:80/Ad/X.TXT", "www.vendor.test", 80, "/Ad/X.TXT"},
      {"Http://H/p", "h", 0, "/p"},
      // Bytes above ASCII pass unchanged.
      {"http://\xc3\x84x/\xc3\x84", "\xc3\x84x", 0, "/\xc3\x84"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // ASSERT stops the case before the empty optional is dereferenced.
    auto parts = split_url(c.url);
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->host, c.host);
    EXPECT_EQ(parts->port, c.port);
    EXPECT_EQ(parts->object, c.object);
  }
}

// secure is true only for https, in any case; an address with no scheme counts as plain http, and
// a port not written is still 0.
TEST(SplitUrl, HttpsIsSecureWithItsOwnDefaultPort) {
  struct Case {
    const char* url;
    const char* host;
    unsigned port;
    const char* object;
    bool secure;
  } cases[] = {
      {"https://push.example.test/send?token=abc", "push.example.test", 0, "/send?token=abc", true},
      {"HTTPS://Push.Example.TEST:8443", "push.example.test", 8443, "/", true},
      {"http://push.example.test/send", "push.example.test", 0, "/send", false},
      {"push.example.test/send", "push.example.test", 0, "/send", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    auto parts = split_url(c.url);
    ASSERT_TRUE(parts.has_value());
    EXPECT_EQ(parts->host, c.host);
    EXPECT_EQ(parts->port, c.port);
    EXPECT_EQ(parts->object, c.object);
    EXPECT_EQ(parts->secure, c.secure);
  }
}

TEST(SplitUrl, NoAddressWhenHostOrPortIsMissingOrWrong) {
  // These are rejected: an empty host; an empty, zero, signed, blank-led or non-digit port, or one
  // above 65535; a second scheme; and CR, LF, DEL or TAB.
  const char* cases[] = {
      "", "http://", "http:///x", "/x", "?q", ":80/x",
      "h:", "h:/x", "h:0", "h:65536", "h:99999999999", "h:8o", "h:-1", "h: 80",
      "https://", "https://:443/x", "http://https://h/",
      "h/x\r\nEvil: 1", "h\n/x", "h/\x7f", "h/a\tb",
  };
  for (const char* url : cases) {
    SCOPED_TRACE(url);
    EXPECT_FALSE(split_url(url).has_value());
  }
  // The explicit length of 5 keeps the zero byte inside the input instead of ending a C string
  // there.
  EXPECT_FALSE(split_url(std::string_view("h/x\0y", 5)).has_value()) << "a zero byte inside";
}

}  // namespace
}  // namespace vxmr::web
