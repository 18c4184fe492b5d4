// INI queries: the one cached file, the index built once over it, and the
// section / key / value scan the index gives the same answers as. Every
// position stays below the text's size; the text may hold any bytes (a 0 byte
// is an ordinary character, not an end).
#include "engine_library/formats/ini_reader.h"

#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine_library/formats/content_budgets.h"
#include "engine_library/formats/file.h"
#include "engine_library/formats/number_text.h"
#include "platform/log.h"

namespace {

bool is_ini_space(char c) { return c == '\n' || c == '\t' || c == '\r' || c == ' '; }

// Every answer the scan below can give for one text, found in one pass: the
// first header of each name, and in its body (up to the next "[") the first
// candidate of each key with its value's span. Bodies of different headers
// never overlap (each ends at the "[" that begins the next header, or
// before), the white space skipped after one "=" never holds another "=",
// and value starts only grow, so the line end they share is searched once:
// building is linear in the text, and a query is one look-up.
class s_ini_index {
 public:
  void build(std::string_view text) {
    m_sections.clear();
    size_t name_start = std::string_view::npos;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '[') {
        name_start = i + 1;
      } else if (text[i] == ']' && name_start != std::string_view::npos) {
        auto [at, added] = m_sections.try_emplace(text.substr(name_start, i - name_start));
        if (added) index_body(text, i + 1, at->second);
        name_start = std::string_view::npos;
      }
    }
  }

  void clear() { m_sections.clear(); }

  int find(std::string_view text, const char* section, const char* key, std::string* out, int size) const {
    if (!section) return ini_no_section;
    const auto body = m_sections.find(section);
    if (body == m_sections.end()) return ini_no_section;
    if (!key) return ini_no_key;
    const auto value = body->second.find(key);
    if (value == body->second.end()) return ini_no_key;
    const size_t limit = size > 0 ? static_cast<size_t>(size) : 0;
    if (value->second.size > limit) return ini_no_key;
    if (out) out->assign(text.substr(value->second.start, value->second.size));
    return ini_found;
  }

 private:
  struct value_span {
    size_t start;
    size_t size;
  };
  using keys = std::unordered_map<std::string_view, value_span>;

  // The walk of find_key_value below, keeping every candidate's first value.
  static void index_body(std::string_view text, size_t pos, keys& out) {
    bool at_line_start = true;
    size_t candidate = pos;
    size_t line_end = 0;  // the first CR or LF at or after the last value start
    for (size_t i = pos; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '[') return;
      if (at_line_start) {
        if (is_ini_space(c)) continue;
        at_line_start = false;
        candidate = i;
      }
      if (c == '\n') {
        at_line_start = true;
      } else if (c == '=') {
        auto [at, added] = out.try_emplace(text.substr(candidate, i - candidate));
        if (added) {
          size_t start = i + 1;
          while (start < text.size() && is_ini_space(text[start])) ++start;
          if (line_end < start) {
            line_end = start;
            while (line_end < text.size() && text[line_end] != '\r' && text[line_end] != '\n') ++line_end;
          }
          at->second = {start, line_end - start};
        }
        candidate = i + 1;
      }
    }
  }

  std::unordered_map<std::string_view, keys> m_sections;
};

// The text of the last INI file read and its index. Built on first use and
// destroyed at exit, so it is safe to query from the constructors and
// destructors of other static objects.
struct s_ini_cache {
  s_file file;
  s_ini_index index;
  std::string refused;  // the last file refused for its size: its line is logged once
};

s_ini_cache& ini_cache() {
  static s_ini_cache cache;
  return cache;
}

// The index just after the "]" of the first header whose name, exactly as
// written between the brackets, equals section; npos when there is none.
// A "[" restarts the name, so "[a[main]" still yields the header "main".
size_t find_section_body(std::string_view text, std::string_view section) {
  size_t name_start = std::string_view::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '[') {
      name_start = i + 1;
    } else if (text[i] == ']' && name_start != std::string_view::npos) {
      if (text.substr(name_start, i - name_start) == section) return i + 1;
      name_start = std::string_view::npos;
    }
  }
  return std::string_view::npos;
}

// The index just after the "=" of the key, searching from pos; npos when a "["
// or the end of the text comes first. A candidate that is not the key goes on
// from just after its "=" (no white space skipped there), so in a=b=c the key b
// is found with the value c.
size_t find_key_value(std::string_view text, size_t pos, std::string_view key) {
  bool at_line_start = true;
  size_t candidate = pos;
  for (size_t i = pos; i < text.size(); ++i) {
    char c = text[i];
    if (c == '[') return std::string_view::npos;
    if (at_line_start) {
      if (is_ini_space(c)) continue;
      at_line_start = false;
      candidate = i;
    }
    if (c == '\n') {
      at_line_start = true;
    } else if (c == '=') {
      if (text.substr(candidate, i - candidate) == key) return i + 1;
      candidate = i + 1;
    }
  }
  return std::string_view::npos;
}

}  // namespace

int ini_scan_text(std::string_view text, const char* section, const char* key, std::string* out, int size) {
  if (!section) return ini_no_section;
  size_t body = find_section_body(text, section);
  if (body == std::string_view::npos) return ini_no_section;
  if (!key) return ini_no_key;
  size_t start = find_key_value(text, body, key);
  if (start == std::string_view::npos) return ini_no_key;

  // The value may begin on a later line: line ends count as white space here.
  while (start < text.size() && is_ini_space(text[start])) ++start;
  size_t end = start;
  while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;

  size_t limit = size > 0 ? static_cast<size_t>(size) : 0;
  if (end - start > limit) return ini_no_key;
  if (out) out->assign(text.substr(start, end - start));
  return ini_found;
}

int ini_read_string(const char* file, const char* section, const char* key, std::string* out, int size) {
  if (!file) return ini_no_file;
  s_ini_cache& cache = ini_cache();
  if (!cache.file.data() || cache.file.name() != file) {
    // A failed load leaves the cache empty, so the next query tries again;
    // a file refused for its size is not tried again, so its line stays one.
    cache.file.free_data();
    cache.index.clear();
    if (cache.refused == file) return ini_no_file;
    if (!cache.file.load(file, &content_budgets::k_ini_file_bytes)) {
      if (cache.file.over_budget()) cache.refused = file;
      return ini_no_file;
    }
    cache.index.build(std::string_view(reinterpret_cast<const char*>(cache.file.data()), cache.file.size()));
  }
  std::string_view text(reinterpret_cast<const char*>(cache.file.data()), cache.file.size());
  return cache.index.find(text, section, key, out, size);
}

bool ini_read_int(const char* file, const char* section, const char* key, int* out) {
  if (!out) return true;
  std::string value;
  if (ini_read_string(file, section, key, &value, 10) != ini_found) return true;
  *out = text_to_int(value);
  return false;
}

bool ini_read_float(const char* file, const char* section, const char* key, float* out) {
  if (!out) return true;
  std::string value;
  if (ini_read_string(file, section, key, &value, 10) != ini_found) return true;
  // NaN and infinities (also "1e999", which overflows) would reach presets and
  // games as values that never compare or count: refused like a missing key.
  const double number = text_to_double(value);
  if (!std::isfinite(number)) {
    platform::log_line("INI", "%s: [%s] %s=%s is not a finite number; the default is kept", file,
                       section ? section : "", key ? key : "", value.c_str());
    return true;
  }
  *out = double_to_float_saturated(number);
  return false;
}

void ini_clear_cache() {
  ini_cache().file.free_data();
  ini_cache().index.clear();
  ini_cache().refused.clear();
}
