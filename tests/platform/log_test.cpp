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

}  // namespace
