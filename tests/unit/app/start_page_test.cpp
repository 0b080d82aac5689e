#include "app/start_page.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/command_line.h"

namespace vxmr::app {
namespace {

TEST(StartPage, Addresses) {
  EXPECT_EQ(vendor_address("host.example", "1797082388"), "http://host.example/?time=1797082388&port=hh&game=vxmr");
  EXPECT_EQ(vendor_address("host.example", ""), "http://host.example/?time=&port=hh&game=vxmr");
  EXPECT_EQ(advert_config_address("host.example"), "http://host.example/ad_config/vxmr.txt");
}

TEST(StartPage, OnlyABodyBeginningWithTheLowerCasePrefixIsAnAddress) {
  const std::string vendor = "http://v/";
  struct Case {
    const char* body;
    std::string want;
  } cases[] = {
      {"http://ad.example/x", "http://ad.example/x"},
      {"http://ad.example/x\r\n", "http://ad.example/x\r\n"},  // line break kept
      {"http://ad.example/x  ", "http://ad.example/x  "},
      {"HTTP://ad.example/x", vendor},
      {" http://ad.example/x", vendor},
      {"go to http://ad.example/x", vendor},
      {"", vendor},
      {"http:/", vendor},
  };
  for (const auto& c : cases) EXPECT_EQ(choose_start_page(c.body, vendor), c.want) << c.body;
}

TEST(QuoteArgument, AnyTextArrivesAsExactlyOneArgument) {
  const char* texts[] = {
      "http://ad.example/x",
      "http://ad.example/x\r\n",
      "http://a b/ c",
      "http://x/\" --evil \"",
      "http://x/\\\" -k",
      "http://x/path\\",
      "http://x/path\\\\",
      "\"",
      "",
      "a\tb",
  };
  for (const char* t : texts) {
    const auto args = testing::split_command_line(quote_argument(t));
    ASSERT_EQ(args.size(), 1u) << t;
    EXPECT_EQ(args[0], t);
  }
}

}  // namespace
}  // namespace vxmr::app
