// The logging hook: one line per message with its subsystem prefix.
#include <gtest/gtest.h>

#include <string>

#include "platform/log.h"
#include "tests/support/log_capture.h"

namespace {

TEST(Log, OneLinePerMessageWithPrefix) {
  velmora_test::log_capture log;
  platform::log_line("XML", ">Error create game: %s\n", "loc_1_1");
  platform::log_line("SOUND", "two\nlines");
  std::string long_text(2000, 'a');
  platform::log_line("TEXT", "%s", long_text.c_str());
  ASSERT_EQ(log.lines().size(), 3u);
  EXPECT_EQ(log.lines()[0], "XML: >Error create game: loc_1_1");
  EXPECT_EQ(log.lines()[1], "SOUND: two lines");
  EXPECT_EQ(log.lines()[2], "TEXT: " + long_text);
}

// A line longer than the limit keeps its first bytes, whole UTF-8 characters
// only, and says how many bytes it lost.
TEST(Log, LongLinesAreCutAtTheLimitAndSayHowMuch) {
  constexpr size_t limit = platform::k_log_line_limit;
  const std::string cyrillic = "\xD0\x96";  // one character, two bytes
  struct cut_case {
    std::string text;
    std::string expected;
  };
  const cut_case cases[] = {
      {std::string(limit, 'a'), std::string(limit, 'a')},
      {std::string(limit + 1, 'a'), std::string(limit, 'a') + " [... 1 bytes cut]"},
      // The character across the limit goes whole.
      {std::string(limit - 1, 'a') + cyrillic + "b", std::string(limit - 1, 'a') + " [... 3 bytes cut]"},
      {std::string(100000000, 'x'), std::string(limit, 'x') + " [... " + std::to_string(100000000 - limit) + " bytes cut]"},
  };
  for (const cut_case& c : cases) {
    velmora_test::log_capture log;
    platform::log_line("SCRIPT", "%s", c.text.c_str());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0], "SCRIPT: " + c.expected) << c.text.size();
  }
}

}  // namespace
