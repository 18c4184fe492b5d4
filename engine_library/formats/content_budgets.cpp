// The refusal line every content budget shares.
#include "engine_library/formats/content_budgets.h"

#include <cinttypes>

#include "platform/log.h"

bool content_budget_allows(const char* subsystem, const char* file, const s_content_budget& budget,
                           uint64_t asked) {
  if (asked <= budget.limit) return true;
  platform::log_line(subsystem, "%s: %s asks for %" PRIu64 ", the budget is %" PRIu64, file ? file : "?", budget.what,
                     asked, budget.limit);
  return false;
}

bool s_content_budget_count::add(uint64_t n) {
  if (m_exceeded) return false;
  m_count = n > UINT64_MAX - m_count ? UINT64_MAX : m_count + n;
  if (content_budget_allows(m_subsystem, m_file, m_budget, m_count)) return true;
  m_exceeded = true;
  return false;
}
