// The open files' image accounts, kept as a chain of scopes on the stack.
#include "engine_library/formats/file_pixels.h"


#include "engine_library/formats/content_origin.h"

namespace {

// Kept apart from the content-origin chain; the constructor pushes and the destructor pops, so
// scopes must end in reverse order.
s_file_pixels_scope* g_innermost = nullptr;

// Clamps at UINT64_MAX so a huge header size can only read as past a budget, never wrap to a small
// total.
uint64_t saturating_add(uint64_t a, uint64_t b) { return b > UINT64_MAX - a ? UINT64_MAX : a + b; }

// "<file>:<line>" when the element being built lies in file, else the file
// and the element that asked for it.
std::string place_of(const char* file) {
  const std::string place = content_origin_place();
  const std::string name = file != nullptr ? file : "";
  if (place.empty()) return name;
  // The prefix must end at the name's end or at ':', so "data\font.xml:7" counts as inside
  // "data\font.xml" but "data\font.xml2:7" does not.
  if (place.compare(0, name.size(), name) == 0 && (place.size() == name.size() || place[name.size()] == ':')) {
    return place;
  }
  // For example "data\font.xml (asked for by data\menu.xml:30)" when a menu element asked for the
  // font.
  return name + " (asked for by " + place + ")";
}

}  // namespace

s_file_pixels_scope::s_file_pixels_scope(const char* subsystem, const char* file, uint64_t limit,
                                         uint64_t device_limit)
    : m_subsystem(subsystem), m_file(file), m_limit(limit), m_device_limit(device_limit), m_outer(g_innermost) {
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
    // Nothing is charged here; the caller charges after decoding, so two allows calls without a
    // charge see the same total.
    const uint64_t asked = saturating_add(scope->m_bytes, bytes);
    if (asked <= scope->m_limit) continue;
    // The line uses this scope's own limit with the per-file wording: 20 MB charged plus a 5 MB
    // image against a 24 MB limit logs 25 MB.
    const s_content_budget budget{content_budgets::k_decoded_bytes_in_file.what, scope->m_limit,
                                  content_budgets::k_decoded_bytes_in_file.demo_largest};
    // Its result is known to be false here, since asked exceeds the limit; the call is made for
    // its line.
    content_budget_allows(scope->m_subsystem, place_of(scope->m_file).c_str(), budget, asked);
    // Every open scope is marked, not just the one over its limit, so exhausted() stops further
    // decoding for the whole chain.
    refuse_all();
    return false;
  }
  return true;
}

void s_file_pixels_scope::charge(uint64_t bytes) {
  for (s_file_pixels_scope* scope = g_innermost; scope != nullptr; scope = scope->m_outer) {
    // Charges all scopes even past their limits; allows is the only check.
    scope->m_bytes = saturating_add(scope->m_bytes, bytes);
  }
}

bool s_file_pixels_scope::allows_device(uint64_t bytes) {
  for (s_file_pixels_scope* scope = g_innermost; scope != nullptr; scope = scope->m_outer) {
    const uint64_t asked = saturating_add(scope->m_device_bytes, bytes);
    if (asked <= scope->m_device_limit) continue;
    const s_content_budget budget{content_budgets::k_device_bytes_in_file.what, scope->m_device_limit,
                                  content_budgets::k_device_bytes_in_file.demo_largest};
    content_budget_allows(scope->m_subsystem, place_of(scope->m_file).c_str(), budget, asked);
    refuse_all();
    return false;
  }
  return true;
}

void s_file_pixels_scope::charge_device(uint64_t bytes) {
  for (s_file_pixels_scope* scope = g_innermost; scope != nullptr; scope = scope->m_outer) {
    scope->m_device_bytes = saturating_add(scope->m_device_bytes, bytes);
  }
}

void s_file_pixels_scope::refuse_all() {
  for (s_file_pixels_scope* scope = g_innermost; scope != nullptr; scope = scope->m_outer) scope->m_refused = true;
}

void s_file_pixels_scope::note_failure(const std::string& image) {
  // Only the innermost scope remembers, so an outer file that names the same image later tries it
  // again and logs it again.
  if (g_innermost != nullptr) g_innermost->m_failed_images.insert(image);
}

bool s_file_pixels_scope::failed_before(const std::string& image) {
  return g_innermost != nullptr && g_innermost->m_failed_images.count(image) != 0;
}

std::string s_file_pixels_scope::asking_place() {
  return g_innermost != nullptr ? place_of(g_innermost->m_file) : std::string();
}
