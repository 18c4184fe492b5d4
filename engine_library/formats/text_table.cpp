// Loading texts.txt into s_text_table, record by record, and the application's
// table pointer behind get_text. The parse works on whole UTF-16 units below the
// data's size (an odd last byte is ignored) and never reads outside the data.
#include "engine_library/formats/text_table.h"

#include <cstdint>
#include <utility>

#include "engine_library/formats/content_budgets.h"
#include "engine_library/formats/file.h"
#include "platform/log.h"

namespace {

s_text_table* g_text_table = nullptr;

constexpr uint16_t unit_bom = 0xFEFF;
constexpr uint16_t unit_tab = 9;
constexpr uint16_t unit_cr = 13;

class utf16le_units {
 public:
  utf16le_units(const unsigned char* bytes, size_t size) : m_bytes(bytes), m_count(size / 2) {}
  size_t count() const { return m_count; }
  uint16_t operator[](size_t i) const {
    return static_cast<uint16_t>(m_bytes[2 * i] | (m_bytes[2 * i + 1] << 8));
  }
  std::wstring range(size_t begin, size_t end) const {
    std::wstring out;
    out.reserve(end - begin);
    for (size_t i = begin; i < end; ++i) out.push_back(static_cast<wchar_t>((*this)[i]));
    return out;
  }

 private:
  const unsigned char* m_bytes;
  size_t m_count;
};

// The first index at or after pos holding either unit; count() when neither.
size_t find_either(const utf16le_units& units, size_t pos, uint16_t a, uint16_t b) {
  while (pos < units.count() && units[pos] != a && units[pos] != b) ++pos;
  return pos;
}

}  // namespace

std::string narrow_key(std::wstring_view units) {
  std::string key;
  key.reserve(units.size());
  for (wchar_t unit : units) key.push_back(static_cast<char>(static_cast<unsigned char>(unit & 0xFF)));
  return key;
}

std::wstring unescape_newlines(std::wstring_view units) {
  std::wstring out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    if (units[i] == L'\\' && i + 1 < units.size() && units[i + 1] == L'n') {
      out.push_back(L'\n');
      ++i;
    } else {
      out.push_back(units[i]);
    }
  }
  return out;
}

bool s_text_table::load(const char* path) {
  s_file file;
  m_refused = false;
  if (!path || !file.load(path, &content_budgets::k_text_table_file_bytes)) {
    m_refused = file.over_budget();
    return false;
  }
  return load_from_memory(file.data(), file.size(), path);
}

bool s_text_table::load_from_memory(const void* bytes, size_t size, const char* name) {
  if (!name) name = "(memory)";
  if (!bytes) size = 0;
  utf16le_units units(static_cast<const unsigned char*>(bytes), size);
  if (units.count() == 0 || units[0] != unit_bom) {
    platform::log_line("TEXT", "%s: does not begin with the byte-order mark U+FEFF", name);
    return false;
  }

  std::unordered_map<std::string, std::wstring> texts;
  // Past a budget the reading stops as at a bad record: the records before stay.
  s_content_budget_count records("TEXT", name, content_budgets::k_text_records);
  size_t pos = 1;
  int line = 1;
  while (pos < units.count()) {
    if (!records.add()) break;
    // The key stops at a CR too, so a record without its TAB cannot take the
    // next line into its key.
    size_t tab = find_either(units, pos, unit_tab, unit_cr);
    if (tab == units.count() || units[tab] != unit_tab) {
      platform::log_line("TEXT", "%s: line %d: no TAB after the key, reading stopped", name, line);
      break;
    }
    size_t cr = find_either(units, tab + 1, unit_cr, unit_cr);
    if (cr == units.count()) {
      platform::log_line("TEXT", "%s: line %d: no CR LF at the end of the text, reading stopped", name, line);
      break;
    }
    if (!content_budget_allows("TEXT", name, content_budgets::k_text_length, cr - tab - 1)) break;
    if (cr > tab + 1) {
      std::string key = narrow_key(units.range(pos, tab));
      // emplace keeps the first record of a key.
      texts.emplace(std::move(key), unescape_newlines(units.range(tab + 1, cr)));
    }
    // CR and the unit after it (the LF); a CR that is the last unit ends the data.
    pos = cr + 2;
    ++line;
  }
  m_texts = std::move(texts);
  return true;
}

const wchar_t* s_text_table::find(const char* key) const {
  if (!key) return nullptr;
  auto it = m_texts.find(key);
  return it == m_texts.end() ? nullptr : it->second.c_str();
}

std::wstring_view s_text_table::text(const char* key) const {
  if (!key) return {};
  auto it = m_texts.find(key);
  return it == m_texts.end() ? std::wstring_view() : std::wstring_view(it->second);
}

void set_text_table(s_text_table* table) { g_text_table = table; }

std::wstring get_text(const char* key) {
  if (!g_text_table) return std::wstring();
  return std::wstring(g_text_table->text(key));
}
