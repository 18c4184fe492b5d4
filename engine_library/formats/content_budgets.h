// The one table of what a single content file may ask of the game: its bytes
// by kind, and every count a reader makes in proportion to its input. Readers
// check what a file asks against these values through content_budget_allows (or
// a s_content_budget_count while they build), and refuse the file, or cut it
// where their format's rule is to cut, with one line naming the file, the budget
// and what was asked. Each value is far above the demo's largest, written beside
// it: a budget bounds hostile content, never ordinary content.
#pragma once

#include <cstdint>

struct s_content_budget {
  const char* what;       // named in the refusal line, e.g. "GUI nodes in one file"
  uint64_t limit;         // the most one file may ask for
  uint64_t demo_largest;  // the demo's largest, so the margin stays visible
};

namespace content_budgets {

// [SECTION] bytes of a content file by kind (checked from its size before it is read)

// [SECTION] engine readers (formats, animation, fonts, text table, GUI resources)

// [SECTION] game readers (particles, slides, profile, mini-games, arcade)

}  // namespace content_budgets

// True when `asked` is within the budget. Otherwise logs one line
// "<subsystem>: <file>: <what> asks for <asked>, the budget is <limit>" and
// returns false; the caller refuses (or cuts) and logs nothing more.
bool content_budget_allows(const char* subsystem, const char* file, const s_content_budget& budget,
                           uint64_t asked);

// A count that grows while a reader builds: add() is true while the count is
// within the budget; the first step past it logs the one line (naming what the
// file had asked so far) and every later add() is false without a line.
class s_content_budget_count {
 public:
  s_content_budget_count(const char* subsystem, const char* file, const s_content_budget& budget)
      : m_subsystem(subsystem), m_file(file), m_budget(budget) {}
  bool add(uint64_t n = 1);
  bool exceeded() const { return m_exceeded; }
  uint64_t count() const { return m_count; }

 private:
  const char* m_subsystem;
  const char* m_file;
  const s_content_budget& m_budget;
  uint64_t m_count = 0;
  bool m_exceeded = false;
};
