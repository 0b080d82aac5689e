/*
 * Checks the start page's text handling: the vendor and advert-config addresses, the rule for
 * taking a fetched body as the start page, quoting one command-line argument, and how the record
 * of runs is opened.
 */
#include "app/start_page.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/record_opening.h"
#include "tests/support/command_line.h"

namespace vxmr::app {
namespace {

TEST(StartPage, Addresses) {
  // The time text goes in verbatim, and an empty one leaves "time=" with nothing after it.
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
  // A round trip through split_command_line. Embedded quotes, backslashes before a quote or at the
  // end, tabs and the empty text must all come back as exactly one argument equal to the input.
  for (const char* t : texts) {
    const auto args = testing::split_command_line(quote_argument(t));
    ASSERT_EQ(args.size(), 1u) << t;
    EXPECT_EQ(args[0], t);
  }
}

// The record of runs goes to the system as itself, or to the program named
// with its path as one argument, spaces and all; the run log says which.
TEST(RecordOpening, TheRecordOrTheProgramNamedWithTheRecordAsItsOneArgument) {
  struct Case {
    const char* program;
    const char* record;
    const char* file;
    const char* parameters;
    const char* line;
  };
  const Case cases[] = {
      {"", "C:\\游戏\\vxmr-history.csv", "C:\\游戏\\vxmr-history.csv", "",
       "history: opening the record of runs: C:\\游戏\\vxmr-history.csv"},
      {"editor.exe", "C:\\Program Files\\vxmr\\vxmr-history.csv", "editor.exe",
       "\"C:\\Program Files\\vxmr\\vxmr-history.csv\"",
       "history: opening the record of runs: editor.exe \"C:\\Program Files\\vxmr\\vxmr-history.csv\""},
  };
  // With no program, the record itself is the file and the parameters are empty. Otherwise the
  // program is the file and the record's path, quoted, is its one parameter.
  for (const Case& c : cases) {
    const RecordOpening o = record_opening(c.program, c.record);
    EXPECT_EQ(o.file, c.file) << c.program;
    EXPECT_EQ(o.parameters, c.parameters) << c.program;
    EXPECT_EQ(record_opening_line(o), c.line) << c.program;
  }
}

}  // namespace
}  // namespace vxmr::app
