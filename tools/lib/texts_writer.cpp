// The source is validated line by line before anything is written, so a bad
// edit never replaces a good table.
#include "tools/lib/texts_writer.h"

#include <set>

#include "engine_library/formats/file.h"
#include "engine_library/formats/text_table.h"
#include "platform/code_page.h"
#include "platform/log.h"

namespace tools {

namespace {

// Writes one 16-bit unit as two bytes, low byte first, so 0xFEFF becomes FF FE; bits above 16 are
// dropped.
void put_unit(std::string* out, unsigned unit) {
  out->push_back(static_cast<char>(unit & 0xFF));
  out->push_back(static_cast<char>((unit >> 8) & 0xFF));
}

// Well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates or
// code points past U+10FFFF.
bool is_valid_utf8(std::string_view s) {
  // Each lead byte decides how many continuation bytes follow and gives its payload bits; the
  // continuations are then shifted in six bits at a time.
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    unsigned long cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // The last continuation byte must lie inside s: a lone "\xC3" at the end gives i 0, extra 1,
    // and 1 >= 1 rejects it.
    if (i + size_t(extra) >= s.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const unsigned char t = static_cast<unsigned char>(s[i + size_t(k)]);
      if ((t & 0xC0) != 0x80) return false;
      cp = cp << 6 | (t & 0x3F);
    }
    // The least code point each length may encode rejects overlong forms: C0 80 decodes to 0,
    // below 0x80, so it fails.
    static const unsigned long smallest[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < smallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += size_t(extra) + 1;
  }
  return true;
}

}  // namespace

bool build_text_table(std::string_view source, const char* source_name, std::string* bytes,
                      std::vector<std::string>* keys) {
  // A UTF-8 byte order mark is dropped, so it does not become part of the first key.
  if (source.substr(0, 3) == "\xEF\xBB\xBF") source.remove_prefix(3);
  std::string out;
  put_unit(&out, 0xFEFF);
  std::vector<std::string> found;
  std::set<std::string> seen;
  size_t line_start = 0;
  int line_number = 0;
  // Logs with the 1-based line number, blank lines counted, and returns false; bytes and keys are
  // left untouched.
  auto fail = [&](const char* reason) {
    platform::log_line("TOOLS", "%s: line %d: %s", source_name, line_number, reason);
    return false;
  };
  while (line_start < source.size()) {
    size_t line_end = source.find('\n', line_start);
    if (line_end == std::string_view::npos) line_end = source.size();
    std::string_view line = source.substr(line_start, line_end - line_start);
    // Past the last line without a newline this becomes size + 1, which ends the loop.
    line_start = line_end + 1;
    ++line_number;
    // Sources with CR LF endings lose the CR here, so only a CR inside the text is an error.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return fail("expected key TAB text");
    const std::string_view key = line.substr(0, tab);
    const std::string_view text = line.substr(tab + 1);
    if (key.empty()) return fail("empty key");
    // Only printable ASCII from 0x21 to 0x7E is allowed, which excludes spaces, tabs and control
    // characters.
    for (char c : key)
      if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7E)
        return fail("keys are plain ASCII without blanks");
    // The reader skips an empty text, and a CR would end the record early.
    if (text.empty()) return fail("empty text");
    if (text.find('\r') != std::string_view::npos) return fail("carriage return inside the text");
    if (!is_valid_utf8(text)) return fail("text is not valid UTF-8");
    if (!seen.insert(std::string(key)).second) return fail("key given twice (the reader keeps only the first)");
    found.emplace_back(key);
    // The whole line is converted, key and tab included, so each record keeps its separator and
    // ends with CR LF units.
    for (wchar_t unit : platform::utf8_to_utf16(line)) put_unit(&out, static_cast<unsigned>(unit));
    put_unit(&out, '\r');
    put_unit(&out, '\n');
  }
  *bytes = std::move(out);
  *keys = std::move(found);
  return true;
}

bool make_text_table_file(const char* source_path, const char* output_path, size_t* count) {
  s_file source;
  if (!source.load(source_path)) {
    platform::log_line("TOOLS", "%s: cannot read the source", source_path);
    return false;
  }
  const std::string_view text(reinterpret_cast<const char*>(source.data()), source.size());
  std::string bytes;
  std::vector<std::string> keys;
  // Validation runs before the write, so a failing source leaves the existing output file as it
  // was.
  if (!build_text_table(text, source_path, &bytes, &keys)) return false;
  if (!write_file_atomically(output_path, bytes.data(), bytes.size())) {
    platform::log_line("TOOLS", "%s: cannot write the table", output_path);
    return false;
  }
  // The written file is read back through the engine's table reader, and every key must be found
  // there.
  s_text_table check;
  if (!check.load(output_path)) {
    platform::log_line("TOOLS", "%s: the engine cannot read what was written", output_path);
    return false;
  }
  for (const std::string& key : keys) {
    if (!check.find(key.c_str())) {
      platform::log_line("TOOLS", "%s: key %s did not survive the round trip", output_path, key.c_str());
      return false;
    }
  }
  // count is optional and is set only when every step has succeeded.
  if (count) *count = keys.size();
  return true;
}

}  // namespace tools
