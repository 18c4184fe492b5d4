// The open files' decoded-pixel accounts, kept as a chain of scopes on the stack.
#include "engine_library/formats/file_pixels.h"

namespace {

s_file_pixels_scope* g_innermost = nullptr;

}  // namespace

s_file_pixels_scope::s_file_pixels_scope(const char* subsystem, const char* file, uint64_t limit)
    : m_subsystem(subsystem), m_file(file), m_limit(limit), m_outer(g_innermost) {
  g_innermost = this;
}

s_file_pixels_scope::~s_file_pixels_scope() { g_innermost = m_outer; }

bool s_file_pixels_scope::exhausted() {
  for (const s_file_pixels_scope* scope = g_innermost; scope != nullptr; scope = scope->m_outer) {
    if (scope->m_refused) return true;
  }
  return false;
}

bool s_file_pixels_scope::allows(uint64_t bytes) {
  // Innermost first: an atlas past its own budget is named before the font or
  // menu that asked for it.
  for (s_file_pixels_scope* scope = g_innermost; scope != nullptr; scope = scope->m_outer) {
    const uint64_t asked = bytes > UINT64_MAX - scope->m_bytes ? UINT64_MAX : scope->m_bytes + bytes;
    if (asked <= scope->m_limit) continue;
    const s_content_budget budget{content_budgets::k_decoded_bytes_in_file.what, scope->m_limit,
                                  content_budgets::k_decoded_bytes_in_file.demo_largest};
    content_budget_allows(scope->m_subsystem, scope->m_file, budget, asked);
    refuse_all();
    return false;
  }
  return true;
}

void s_file_pixels_scope::charge(uint64_t bytes) {
  for (s_file_pixels_scope* scope = g_innermost; scope != nullptr; scope = scope->m_outer) {
    scope->m_bytes = bytes > UINT64_MAX - scope->m_bytes ? UINT64_MAX : scope->m_bytes + bytes;
  }
}

void s_file_pixels_scope::refuse_all() {
  for (s_file_pixels_scope* scope = g_innermost; scope != nullptr; scope = scope->m_outer) scope->m_refused = true;
}

const char* s_file_pixels_scope::asking_file() { return g_innermost != nullptr ? g_innermost->m_file : nullptr; }
