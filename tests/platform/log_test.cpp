// The logging hook: one line per message with its subsystem prefix.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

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

// The log's own output, past the test sink: a pipe whose reader is gone (the
// broken-pipe signal at its default action, as a script may leave it) and one
// whose reader never reads. Neither ends the process nor holds the writer:
// the lines are lost, counted, and the log goes on.
TEST(Log, AnOutputThatCannotBeWrittenNeitherKillsNorBlocks) {
  const platform::log_sink previous_sink = platform::set_log_sink({});
  const sighandler_t previous_action = ::signal(SIGPIPE, SIG_DFL);
  const std::string text(1000, 'x');

  int closed[2];
  ASSERT_EQ(::pipe2(closed, O_CLOEXEC), 0);
  ::close(closed[0]);
  platform::set_log_output(closed[1]);
  for (int i = 0; i < 50; ++i) platform::log_line("TEST", "closed %d %s", i, text.c_str());
  EXPECT_EQ(platform::log_lines_lost(), 50u);
  ::close(closed[1]);

  // A pipe holds 64 KB: 200 lines of 1 KB fill it; the rest are lost
  // without a wait each (a wait each would hold this test for 15 s and more).
  int stalled[2];
  ASSERT_EQ(::pipe2(stalled, O_CLOEXEC), 0);
  platform::set_log_output(stalled[1]);
  for (int i = 0; i < 200; ++i) platform::log_line("TEST", "stalled %d %s", i, text.c_str());
  const unsigned long long lost = platform::log_lines_lost();
  EXPECT_GT(lost, 100u);
  EXPECT_LT(lost, 200u);
  // Once the reader reads again, the log says how many it lost.
  char buffer[4096];
  while (::fcntl(stalled[0], F_SETFL, O_NONBLOCK) == 0 && ::read(stalled[0], buffer, sizeof buffer) > 0) {
  }
  platform::log_line("TEST", "after the stall");
  std::string read_back;
  ssize_t got;
  while ((got = ::read(stalled[0], buffer, sizeof buffer)) > 0) read_back.append(buffer, static_cast<size_t>(got));
  const std::string told =
      "LOG: " + std::to_string(lost) + " lines lost: the log's output did not take them\nTEST: after the stall\n";
  EXPECT_NE(read_back.find(told), std::string::npos) << read_back;

  platform::set_log_output(2);
  ::close(stalled[0]);
  ::close(stalled[1]);
  ::signal(SIGPIPE, previous_action);
  platform::set_log_sink(previous_sink);
}

}  // namespace
