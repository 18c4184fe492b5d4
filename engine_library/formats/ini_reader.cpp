// INI queries: the one cached file, the index built once over it, and the
// section / key / value scan the index gives the same answers as. Every
// position stays below the text's size; the text may hold any bytes (a 0 byte
// is an ordinary character, not an end).
#include "engine_library/formats/ini_reader.h"

#include <algorithm>
#include <cmath>
#include <iterator>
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
// the walk is linear in the text. Headers and keys are kept in flat lists
// sorted by name (a stable sort, so the first of equal names stays first):
// a query is two binary searches, and a file of many keys costs two words
// a key more than its text, with no allocation per key.
class s_ini_index {
 public:
  void build(std::string_view text) {
    clear();
    size_t name_start = std::string_view::npos;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '[') {
        name_start = i + 1;
      } else if (text[i] == ']' && name_start != std::string_view::npos) {
        m_sections.push_back({text.substr(name_start, i - name_start), i + 1, 0, 0});
        name_start = std::string_view::npos;
      }
    }
    m_sections.erase(keep_first_of_each_name(m_sections.begin(), m_sections.end()), m_sections.end());
    for (section& s : m_sections) {
      s.keys_begin = m_keys.size();
      index_body(text, s.body, m_keys);
      const auto first = m_keys.begin() + static_cast<std::ptrdiff_t>(s.keys_begin);
      m_keys.erase(keep_first_of_each_name(first, m_keys.end()), m_keys.end());
      s.keys_end = m_keys.size();
    }
  }

  void clear() {
    m_sections.clear();
    m_keys.clear();
  }

  int find(std::string_view text, const char* section_name, const char* key_name, std::string* out, int size) const {
    if (!section_name) return ini_no_section;
    const section* s = find_name(m_sections.data(), m_sections.data() + m_sections.size(), section_name);
    if (!s) return ini_no_section;
    if (!key_name) return ini_no_key;
    const key* k = find_name(m_keys.data() + s->keys_begin, m_keys.data() + s->keys_end, key_name);
    if (!k) return ini_no_key;
    const size_t limit = size > 0 ? static_cast<size_t>(size) : 0;
    if (k->size > limit) return ini_no_key;
    if (out) out->assign(text.substr(k->start, k->size));
    return ini_found;
  }

 private:
  struct section {
    std::string_view name;
    size_t body;
    size_t keys_begin, keys_end;  // its keys in m_keys
  };
  struct key {
    std::string_view name;
    size_t start;
    size_t size;
  };

  // Sorts [begin, end) by name and moves the first of each name to the
  // front, in name order; returns the end of those.
  template <class It>
  static It keep_first_of_each_name(It begin, It end) {
    using T = typename std::iterator_traits<It>::value_type;
    std::stable_sort(begin, end, [](const T& a, const T& b) { return a.name < b.name; });
    return std::unique(begin, end, [](const T& a, const T& b) { return a.name == b.name; });
  }

  template <class T>
  static const T* find_name(const T* begin, const T* end, std::string_view name) {
    const T* at = std::lower_bound(begin, end, name, [](const T& a, std::string_view n) { return a.name < n; });
    return at != end && at->name == name ? at : nullptr;
  }

  // The walk of find_key_value below, keeping every candidate with its value.
  static void index_body(std::string_view text, size_t pos, std::vector<key>& out) {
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
        size_t start = i + 1;
        while (start < text.size() && is_ini_space(text[start])) ++start;
        if (line_end < start) {
          line_end = start;
          while (line_end < text.size() && text[line_end] != '\r' && text[line_end] != '\n') ++line_end;
        }
        out.push_back({text.substr(candidate, i - candidate), start, line_end - start});
        candidate = i + 1;
      }
    }
  }

  std::vector<section> m_sections;
  std::vector<key> m_keys;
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
