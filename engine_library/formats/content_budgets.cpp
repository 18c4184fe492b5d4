// The refusal line every content budget shares.
#include "engine_library/formats/content_budgets.h"

#include <cinttypes>
#include <string_view>

#include "platform/log.h"

// A request equal to the limit passes; only one strictly above it is logged and refused, with a
// null file printed as "?".
bool content_budget_allows(const char* subsystem, const char* file, const s_content_budget& budget,
                           uint64_t asked) {
  if (asked <= budget.limit) return true;
  platform::log_line(subsystem, "%s: %s asks for %" PRIu64 ", the budget is %" PRIu64, file ? file : "?", budget.what,
                     asked, budget.limit);
  return false;
}

bool s_content_budget_count::add(uint64_t n) {
  // Once a step has gone past, every later add returns false without logging, so a reader that
  // keeps calling adds no second line.
  if (m_exceeded) return false;
  // Saturates instead of wrapping, so a huge n still reads as past the budget: with a limit of
  // 8192 and 8190 counted, add(5) makes 8195, which is logged and refused.
  m_count = n > UINT64_MAX - m_count ? UINT64_MAX : m_count + n;
  if (content_budget_allows(m_subsystem, m_file, m_budget, m_count)) return true;
  m_exceeded = true;
  return false;
}

namespace {

// ASCII letters only: extensions are plain ASCII.
bool same_name_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Only the first argument is folded to lower case, so the second must already be lower case,
    // as every literal passed here is.
    const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (x != b[i]) return false;
  }
  return true;
}

}  // namespace

namespace content_budgets {

const s_content_budget& file_bytes_budget(const char* path) {
  if (!path) return k_other_file_bytes;
  const std::string_view name(path);
  const size_t separator = name.find_last_of("\\/");
  const std::string_view file = separator == std::string_view::npos ? name : name.substr(separator + 1);
  // Checked before the extension, because .dat is not in the table; the whole name must match, so
  // "data\Profile.DAT" qualifies.
  if (same_name_ignoring_case(file, "profile.dat")) return k_profile_file_bytes;
  // The last dot wins: "a.tar.gz" looks up "gz", and a name ending in "." has an empty extension
  // that matches no entry.
  const size_t dot = file.rfind('.');
  if (dot == std::string_view::npos) return k_other_file_bytes;
  const std::string_view extension = file.substr(dot + 1);
  struct kind {
    const char* extension;
    const s_content_budget& budget;
  };
  static const kind kinds[] = {
      {"xml", k_xml_file_bytes},   {"ini", k_ini_file_bytes},  {"txt", k_text_table_file_bytes},
      {"tga", k_image_file_bytes}, {"gif", k_image_file_bytes}, {"jpg", k_image_file_bytes},
      {"ogg", k_sound_file_bytes}, {"map", k_map_file_bytes},  {"wrf", k_wall_file_bytes},
      {"lev", k_inlay_level_file_bytes},
  };
  for (const kind& k : kinds) {
    if (same_name_ignoring_case(extension, k.extension)) return k.budget;
  }
  return k_other_file_bytes;
}

}  // namespace content_budgets
