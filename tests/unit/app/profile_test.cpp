#include "app/profile.h"

#include <gtest/gtest.h>

namespace vxmr::app::profile {
namespace {

TEST(ProfileGet, ReadsLikeThePrivateProfileFunctions) {
  struct Case {
    const char* file;
    const char* section;
    const char* key;
    std::optional<std::string> want;
  } cases[] = {
      {"[option]\r\nkey=1\r\n", "option", "key", "1"},
      {"[OPTION]\r\nKEY=1\r\n", "option", "key", "1"},           // ASCII case ignored
      {"  [ option ]  \r\n  key  =  1  \r\n", "option", "key", "1"},  // blanks trimmed
      {"[option]\nkey=\"1\"\n", "option", "key", "1"},             // enclosing quotes dropped
      {"[option]\nkey='x y'\n", "option", "key", "x y"},
      {"[option]\nkey=\"1\n", "option", "key", "\"1"},             // unmatched quote kept
      {"[option]\nkey=\n", "option", "key", ""},                   // empty value is a value
      {"[option]\nkey\n", "option", "key", ""},                    // a bare name too
      {"[option]\nkey=1\nkey=2\n", "option", "key", "1"},          // first key wins
      {"[option]\nkey=1\n[option]\nkey=2\n", "option", "key", "1"},
      {"[other]\nkey=1\n", "option", "key", std::nullopt},
      {"[other]\nkey=1\n[option]\nx=2\n", "option", "key", std::nullopt},  // key of another section
      {"key=1\n[option]\n", "option", "key", std::nullopt},        // before any section
      {"", "option", "key", std::nullopt},
      {"[option]\r\nkey=a=b\r\n", "option", "key", "a=b"},         // split at the first '='
      {"[option]", "option", "key", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(get(c.file, c.section, c.key), c.want) << "file: " << c.file;
  }
}

TEST(ProfileGet, DoubleByteTrailBytesAreNotFolded) {
  // In code page 936 "\x81\x41" and "\x81\x61" are different characters whose
  // second bytes look like 'A' and 'a'.
  const std::string file = "[option]\r\n\x81\x41=1\r\n";
  EXPECT_EQ(get(file, "option", "\x81\x41"), "1");
  EXPECT_EQ(get(file, "option", "\x81\x61"), std::nullopt);
  // A trail byte equal to '=' or ']' does not end the name.
  const std::string eq_trail = "[op\x81]x]\r\n\x81=k=2\r\n";
  EXPECT_EQ(get(eq_trail, "op\x81]x", "\x81=k"), "2");
}

TEST(ProfilePut, EditsOnlyTheLineItMust) {
  struct Case {
    const char* before;
    const char* key;
    const char* value;
    const char* after;
  } cases[] = {
      {"", "a", "1", "[option]\r\na=1\r\n"},
      {"[option]\r\na=0\r\n", "a", "1", "[option]\r\na=1\r\n"},
      {"[option]\r\n  A  =  0  \r\nb=2\r\n", "a", "1", "[option]\r\n  A=1\r\nb=2\r\n"},
      {"[option]\r\na=0\r\n\r\n[x]\r\nc=3\r\n", "b", "1", "[option]\r\na=0\r\nb=1\r\n\r\n[x]\r\nc=3\r\n"},
      {"[option]\na=0\n", "b", "1", "[option]\na=0\nb=1\n"},        // keeps LF files LF
      {"[option]\r\na=0", "b", "1", "[option]\r\na=0\r\nb=1\r\n"},  // no final line break
      {"[x]\r\nc=3", "a", "1", "[x]\r\nc=3\r\n[option]\r\na=1\r\n"},
      {"; note\r\n[option]\r\n", "a", "1", "; note\r\n[option]\r\na=1\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(put(c.before, "option", c.key, c.value), std::optional<std::string>(c.after)) << c.before;
  }
}

TEST(ProfilePut, RefusesWhatAnIniLineCannotHold) {
  EXPECT_EQ(put("", "option", "a", "1\r\nb=2"), std::nullopt);
  EXPECT_EQ(put("", "option", "", "1"), std::nullopt);
  EXPECT_EQ(put("", "op\ntion", "a", "1"), std::nullopt);
}

TEST(ProfilePut, WhatIsWrittenReadsBack) {
  std::string file;
  for (const char* key : {"k1", "k2", "k1", "k3"}) {
    file = *put(file, "option", key, key);
    EXPECT_EQ(get(file, "option", key), key);
  }
  EXPECT_EQ(file, "[option]\r\nk1=k1\r\nk2=k2\r\nk3=k3\r\n");
}

}  // namespace
}  // namespace vxmr::app::profile
