// The log's budget on a clock of the test's own: folds of equal lines, a
// source's burst then rate, the summary of what was left out, shapes, the
// class never dropped, the total over many sources, and the bound the game
// promises whatever floods it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/log_budget.h"

namespace {

using platform::log_budget;
using platform::log_budget_numbers;
using platform::log_class;

// Small numbers, so that every edge is a few lines away; shapes off unless a
// case turns them on (each line here is otherwise a new shape).
log_budget_numbers small() {
  log_budget_numbers n;
  n.source_burst = 3;
  n.source_per_second = 2;
  n.total_burst = 100;
  n.total_per_second = 100;
  n.shape_burst = 0;
  n.shape_per_second = 0;
  n.kept_shapes = 16;
  n.kept_sources = 8;
  n.report_after_ms = 1000;
  return n;
}

struct event {
  uint64_t at_ms;
  std::string line;  // empty: a tick
  log_class kind = log_class::ordinary;
};

struct budget_case {
  const char* name;
  log_budget_numbers numbers;
  std::vector<event> events;
  std::vector<std::string> written;
};

log_budget_numbers with_shapes(log_budget_numbers n, uint32_t burst, size_t kept) {
  n.shape_burst = burst;
  n.kept_shapes = kept;
  return n;
}

log_budget_numbers with_source(log_budget_numbers n, uint32_t burst) {
  n.source_burst = burst;
  return n;
}

log_budget_numbers with_total(log_budget_numbers n, uint32_t burst, uint32_t per_second) {
  n.source_burst = 100;
  n.total_burst = burst;
  n.total_per_second = per_second;
  return n;
}

const budget_case k_cases[] = {
    {"EqualLinesFoldUntilAnotherComes",
     with_source(small(), 10),
     {{0, "GUI: a"}, {10, "GUI: a"}, {20, "GUI: a"}, {30, "GUI: b"}, {40, "GUI: b"}, {50, "GUI: a"}},
     {"GUI: a", "LOG: the line above came 2 more times", "GUI: b", "LOG: the line above came 1 more time", "GUI: a"}},
    // The count of a line that keeps coming is written once a second, by a
    // tick as by the next line, and the fold goes on.
    {"AFoldIsCountedOnceASecond",
     with_source(small(), 10),
     {{0, "GUI: a"}, {100, "GUI: a"}, {900, ""}, {1100, ""}, {1200, "GUI: a"}, {1300, "GUI: a"}, {2200, ""},
      {2300, "GUI: a"}},
     {"GUI: a", "LOG: the line above came 1 more time", "LOG: the line above came 2 more times"}},
    // Three lines at once, then two a second; a summary a second after the
    // first line left out names the source.
    {"ABurstThenTheSteadyRate",
     small(),
     {{0, "GAME: 1"}, {0, "GAME: 2"}, {0, "GAME: 3"}, {0, "GAME: 4"}, {0, "GAME: 5"}, {500, "GAME: 6"},
      {600, "GAME: 7"}, {1000, "GAME: 8"}, {1100, ""}},
     {"GAME: 1", "GAME: 2", "GAME: 3", "GAME: 6",
      "LOG: 3 lines left out in 1.0 s (over the log's budget): GAME 3", "GAME: 8"}},
    // Each source its own allowance: a flood from one leaves another alone;
    // script lines are budgeted by their module.
    {"SourcesAreApartAndScriptsByModule",
     small(),
     {{0, "SCRIPT: level_3.on_event: x1"}, {0, "SCRIPT: level_3.on_event: x2"}, {0, "SCRIPT: level_3: stdout: x3"},
      {0, "SCRIPT: level_3.on_event: x4"}, {0, "SCRIPT: level_4.on_event: y"}, {0, "GUI: z"}, {1000, ""}},
     {"SCRIPT: level_3.on_event: x1", "SCRIPT: level_3.on_event: x2", "SCRIPT: level_3: stdout: x3",
      "SCRIPT: level_4.on_event: y", "GUI: z",
      "LOG: 1 line left out in 1.0 s (over the log's budget): SCRIPT level_3 1"}},
    // The first line of each shape goes out past its source's rate; errors
    // that differ only by their numbers are one shape.
    {"TheFirstLineOfEachShapeIsWritten",
     with_shapes(small(), 10, 16),
     {{0, "SCRIPT: m.f: ValueError: error 1"}, {0, "SCRIPT: m.f: ValueError: error 2"},
      {0, "SCRIPT: m.f: ValueError: error 3"}, {0, "SCRIPT: m.f: ValueError: error 4"},
      {0, "SCRIPT: m.f: ValueError: error 5"}, {0, "SCRIPT: m.f: KeyError: 'x' at 0x7f3a"},
      {0, "SCRIPT: m.f: KeyError: 'x' at 0x7f3b"}},
     {"SCRIPT: m.f: ValueError: error 1", "SCRIPT: m.f: ValueError: error 2", "SCRIPT: m.f: ValueError: error 3",
      "SCRIPT: m.f: KeyError: 'x' at 0x7f3a"}},
    // Shapes remembered are bounded: the oldest is forgotten, and its next
    // line counts as new again.
    {"TheOldestShapeIsForgotten",
     with_shapes(small(), 10, 2),
     {{0, "A: a 1"}, {0, "A: b 1"}, {0, "A: c 1"}, {0, "A: a 2"}, {0, "A: c 2"}},
     {"A: a 1", "A: b 1", "A: c 1", "A: a 2"}},
    // Never dropped: past every bucket, and never folded; a count held goes first.
    {"TheAlwaysClassIsNeverDropped",
     small(),
     {{0, "X: 1"}, {0, "X: 2"}, {0, "X: 2"}, {0, "PROFILE: save failed", log_class::always},
      {0, "PROFILE: save failed", log_class::always}, {0, "X: 3"}},
     {"X: 1", "X: 2", "LOG: the line above came 1 more time", "PROFILE: save failed", "PROFILE: save failed"}},
    // All sources together: the total bucket, and a summary that names the
    // sources that lost most.
    {"TheTotalBoundsManySources",
     with_total(small(), 2, 1),
     {{0, "S1: a"}, {0, "S2: a"}, {0, "S3: a"}, {0, "S4: a"}, {0, "S4: b"}, {0, "S5: a"}, {0, "S6: a"}, {0, "S7: a"},
      {1000, "S8: a"}, {1000, "S9: a"}},
     {"S1: a", "S2: a",
      "LOG: 6 lines left out in 1.0 s (over the log's budget): S4 2, S3 1, S5 1, S6 1, and 1 more source",
      "S8: a"}},
    // Sources past those kept apart share one bucket.
    {"SourcesPastTheKeptShareOne",
     [] {
       log_budget_numbers n = small();
       n.kept_sources = 2;
       n.source_burst = 1;
       n.source_per_second = 0;
       return n;
     }(),
     {{0, "A: 1"}, {0, "B: 1"}, {0, "C: 1"}, {0, "D: 1"}, {1000, ""}},
     {"A: 1", "B: 1", "C: 1", "LOG: 1 line left out in 1.0 s (over the log's budget): other sources 1"}},
};

class log_budget_cases : public ::testing::TestWithParam<budget_case> {};

TEST_P(log_budget_cases, WritesWhatTheBudgetAllows) {
  const budget_case& c = GetParam();
  std::vector<std::string> written;
  log_budget budget([&](const std::string& line) { written.push_back(line); }, c.numbers);
  for (const event& e : c.events) {
    if (e.line.empty()) {
      budget.tick(e.at_ms);
    } else {
      budget.offer(e.line, e.kind, e.at_ms);
    }
  }
  EXPECT_EQ(written, c.written);
}

INSTANTIATE_TEST_SUITE_P(Cases, log_budget_cases, ::testing::ValuesIn(k_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LogBudget, TheSourceOfALine) {
  const std::pair<const char*, const char*> cases[] = {
      {"GUI: the scene holds 256 children", "GUI"},
      {"SCRIPT: level_3.on_event: ValueError: 1", "SCRIPT level_3"},
      {"SCRIPT: level_3: stdout: hello", "SCRIPT level_3"},
      {"SCRIPT: >Error create game: loc_3_2", "SCRIPT"},
      {"SCRIPT: stuck in C code", "SCRIPT"},
      {"no prefix at all", ""},
  };
  for (const auto& [line, source] : cases) EXPECT_EQ(platform::log_source_of(line), source) << line;
}

// The game's own numbers against a hostile flood: 4,000 lines a second for
// over two minutes, a quarter each of numbered errors, lines of a new shape
// every time, lines from a thousand sources, and one line over and over. The
// log writes at most 20,000 lines in the first 15 s, and once what is left of
// the bursts is spent, a few thousand a minute.
TEST(LogBudget, TheGameNumbersHoldAgainstAFlood) {
  uint64_t now = 0;
  uint64_t written_first = 0;
  uint64_t written_steady = 0;
  log_budget budget([&](const std::string&) {
    if (now < 15000) ++written_first;
    if (now >= 75000) ++written_steady;
  });
  uint64_t serial = 0;
  for (now = 0; now < 135000; ++now) {
    for (int i = 0; i < 4; ++i, ++serial) {
      std::string line;
      switch (serial % 4) {
        case 0:
          line = "SCRIPT: level_3.on_event: ValueError: error " + std::to_string(serial);
          break;
        case 1: {
          // Letters from the serial: a new shape each time.
          line = "SCRIPT: level_3.on_event: KeyError: ";
          for (uint64_t v = serial; v > 0; v /= 26) line += static_cast<char>('a' + v % 26);
          break;
        }
        case 2:
          line = "M" + std::to_string(serial % 1000) + "X: error";
          break;
        default:
          line = "GUI: the scene holds 256 children already";
      }
      budget.offer(line, log_class::ordinary, now);
    }
    budget.tick(now);
  }
  EXPECT_LE(written_first, 20000u);
  EXPECT_GT(written_first, 5000u);  // the bursts were used
  EXPECT_LE(written_steady, 4000u);  // the last minute
}

}  // namespace
