// Code-page conversion over glibc iconv, with built-in paths for UTF-8 and
// windows-1251 (the data's default code page, so the common case never opens a
// converter). Bad input never fails a conversion: each undecodable byte or
// ill-formed sequence becomes one U+FFFD and decoding continues after it.
//
// Index: [SECTION] code-page table, [SECTION] windows-1251,
// [SECTION] UTF-8 and UTF-16, [SECTION] iconv, [SECTION] public interface.
#include "platform/code_page.h"

#include <errno.h>
#include <iconv.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "platform/log.h"

namespace platform {
namespace {

constexpr char32_t k_replacement = 0xFFFD;
// What the UTF-8 decoder returns for an ill-formed part (never a character).
constexpr char32_t k_ill_formed = 0xFFFFFFFF;
// The top bit of each byte of a 64-bit word: zero for 8 ASCII bytes.
constexpr uint64_t k_high_bits = 0x8080808080808080ull;

// [SECTION] code-page table
// decode_name / encode_name are glibc iconv names; null means a built-in path.
// 50221 is ISO-2022-JP with half-width katakana (ESC ( I): glibc's plain
// ISO-2022-JP rejects that designation, its -2 superset decodes it. Encoding uses
// plain ISO-2022-JP so that no other -2 character sets appear in the output.
struct code_page_row {
  const char* declared_name;
  unsigned code_page;
  const char* decode_name;
  const char* encode_name;
};

constexpr code_page_row k_code_pages[] = {
    {"utf-8", cp_utf8, nullptr, nullptr},
    {"utf-7", cp_utf7, "UTF-7", "UTF-7"},
    {"windows-1250", cp_windows_1250, "CP1250", "CP1250"},
    {"windows-1251", cp_windows_1251, nullptr, nullptr},
    {"windows-1252", cp_windows_1252, "CP1252", "CP1252"},
    {"windows-1253", cp_windows_1253, "CP1253", "CP1253"},
    {"windows-1254", cp_windows_1254, "CP1254", "CP1254"},
    {"shift_jis", cp_shift_jis, "CP932", "CP932"},
    {"csISO2022JP", cp_iso_2022_jp, "ISO-2022-JP-2", "ISO-2022-JP"},
    {"iso-2022-kr", cp_iso_2022_kr, "ISO-2022-KR", "ISO-2022-KR"},
};
constexpr size_t k_code_page_count = sizeof k_code_pages / sizeof k_code_pages[0];

// One "converter missing" line per code page and process, not one per file.
std::array<std::atomic<bool>, k_code_page_count> g_missing_logged{};

const code_page_row* find_row(unsigned code_page) {
  for (const code_page_row& row : k_code_pages) {
    if (row.code_page == code_page) return &row;
  }
  return nullptr;
}

void log_missing_converter(const code_page_row& row, const char* iconv_name) {
  size_t index = static_cast<size_t>(&row - k_code_pages);
  if (!g_missing_logged[index].exchange(true)) {
    log_line("CODEPAGE", "no converter for code page %u (%s); its text is read as UTF-8", row.code_page,
             iconv_name);
  }
}

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// [SECTION] windows-1251
// 0x80..0xFF to UTF-16; 0x98 has no character in the code page.
constexpr uint16_t k_cp1251_high[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

// Every byte's UTF-8 form (1 to 3 bytes), so decoding is one copy per byte.
struct utf8_form {
  uint8_t length;
  char bytes[3];
};

constexpr utf8_form utf8_form_of(uint16_t u) {
  utf8_form f{};
  if (u < 0x80) {
    f.length = 1;
    f.bytes[0] = static_cast<char>(u);
  } else if (u < 0x800) {
    f.length = 2;
    f.bytes[0] = static_cast<char>(0xC0 | (u >> 6));
    f.bytes[1] = static_cast<char>(0x80 | (u & 0x3F));
  } else {
    f.length = 3;
    f.bytes[0] = static_cast<char>(0xE0 | (u >> 12));
    f.bytes[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    f.bytes[2] = static_cast<char>(0x80 | (u & 0x3F));
  }
  return f;
}

constexpr std::array<utf8_form, 256> make_cp1251_utf8() {
  std::array<utf8_form, 256> table{};
  for (unsigned b = 0; b < 256; ++b) {
    table[b] = utf8_form_of(b < 0x80 ? static_cast<uint16_t>(b) : k_cp1251_high[b - 0x80]);
  }
  return table;
}
constexpr std::array<utf8_form, 256> k_cp1251_utf8 = make_cp1251_utf8();

std::string cp1251_to_utf8(std::string_view bytes) {
  const auto* in = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t n = bytes.size();
  // Exact size first: one pass of table look-ups is cheaper than regrowing.
  // Runs of 8 ASCII bytes (most of a data file) map to themselves.
  size_t total = 0;
  for (size_t i = 0; i < n;) {
    uint64_t word;
    if (n - i >= 8 && (std::memcpy(&word, in + i, 8), (word & k_high_bits) == 0)) {
      total += 8;
      i += 8;
    } else {
      total += k_cp1251_utf8[in[i++]].length;
    }
  }
  // Two spare bytes: every form is stored as 3 bytes, the unused ones overwritten next.
  std::string out(total + 2, '\0');
  char* o = out.data();
  for (size_t i = 0; i < n;) {
    uint64_t word;
    if (n - i >= 8 && (std::memcpy(&word, in + i, 8), (word & k_high_bits) == 0)) {
      std::memcpy(o, &word, 8);
      o += 8;
      i += 8;
      continue;
    }
    const utf8_form& f = k_cp1251_utf8[in[i++]];
    o[0] = f.bytes[0];
    o[1] = f.bytes[1];
    o[2] = f.bytes[2];
    o += f.length;
  }
  out.resize(total);
  return out;
}

// 0 when the character has no byte in windows-1251.
uint8_t cp1251_byte_of(char32_t c) {
  if (c < 0x80) return static_cast<uint8_t>(c);
  if (c == k_replacement) return 0;
  for (unsigned i = 0; i < 128; ++i) {
    if (k_cp1251_high[i] == c) return static_cast<uint8_t>(0x80 + i);
  }
  return 0;
}

// [SECTION] UTF-8 and UTF-16
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void append_utf16(std::wstring& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<wchar_t>(c);
  } else {
    c -= 0x10000;
    out += static_cast<wchar_t>(0xD800 + (c >> 10));
    out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
  }
}

// Decodes the character whose lead byte (>= 0x80) is at p and advances p past it.
// Ill-formed input yields k_ill_formed for its maximal subpart (the longest prefix that
// could still have begun a valid sequence, at least one byte), which rejects
// overlongs, encoded surrogates and values above U+10FFFF by the second byte.
char32_t decode_utf8_sequence(const uint8_t*& p, const uint8_t* end) {
  uint8_t lead = *p;
  int continuation;
  char32_t c;
  uint8_t low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    continuation = 1;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    continuation = 2;
    c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // overlong below U+0800
    if (lead == 0xED) high = 0x9F;  // U+D800..U+DFFF
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    continuation = 3;
    c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // overlong below U+10000
    if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
  } else {
    ++p;
    return k_ill_formed;
  }
  const uint8_t* q = p + 1;
  for (int i = 0; i < continuation; ++i) {
    if (q == end || *q < low || *q > high) {
      p = q;
      return k_ill_formed;
    }
    c = (c << 6) | (*q & 0x3F);
    ++q;
    low = 0x80;
    high = 0xBF;
  }
  p = q;
  return c;
}

// Length of the longest valid UTF-8 prefix; ASCII is checked 8 bytes at a time.
size_t valid_utf8_prefix(std::string_view bytes) {
  const auto* begin = reinterpret_cast<const uint8_t*>(bytes.data());
  const uint8_t* p = begin;
  const uint8_t* end = begin + bytes.size();
  while (p < end) {
    while (end - p >= 16) {
      uint64_t words[2];
      std::memcpy(words, p, 16);
      if ((words[0] | words[1]) & k_high_bits) break;
      p += 16;
    }
    if (end - p >= 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      if ((word & k_high_bits) == 0) {
        p += 8;
        continue;
      }
    }
    if (p == end) break;
    if (*p < 0x80) {
      ++p;
      continue;
    }
    // Two-byte forms (Cyrillic, accented Latin) are checked in place; the
    // rest go through the decoder.
    if (*p >= 0xC2 && *p <= 0xDF && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
      p += 2;
      continue;
    }
    const uint8_t* start = p;
    if (decode_utf8_sequence(p, end) == k_ill_formed) return static_cast<size_t>(start - begin);
  }
  return bytes.size();
}

// UTF-8 with every ill-formed part replaced; valid input comes back as a copy.
std::string repair_utf8(std::string_view bytes) {
  size_t valid = valid_utf8_prefix(bytes);
  if (valid == bytes.size()) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8 + 8);
  out.append(bytes.data(), valid);
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + valid;
  const auto* end = reinterpret_cast<const uint8_t*>(bytes.data()) + bytes.size();
  while (p < end) {
    if (*p < 0x80) {
      out += static_cast<char>(*p++);
      continue;
    }
    const uint8_t* start = p;
    char32_t c = decode_utf8_sequence(p, end);
    if (c == k_ill_formed) {
      append_utf8(out, k_replacement);
    } else {
      out.append(reinterpret_cast<const char*>(start), static_cast<size_t>(p - start));
    }
  }
  return out;
}

// replacement stands in for each unpaired surrogate (and any element that is not
// a 16-bit unit).
std::string utf16_to_utf8_with(std::wstring_view utf16, char32_t replacement) {
  std::string out;
  out.reserve(utf16.size() + utf16.size() / 2);
  for (size_t i = 0; i < utf16.size(); ++i) {
    auto u = static_cast<uint32_t>(utf16[i]);
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u > 0xFFFF) {
      append_utf8(out, replacement);
    } else if (u >= 0xD800 && u <= 0xDBFF) {
      auto next = i + 1 < utf16.size() ? static_cast<uint32_t>(utf16[i + 1]) : 0u;
      if (next >= 0xDC00 && next <= 0xDFFF) {
        append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
        ++i;
      } else {
        append_utf8(out, replacement);
      }
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      append_utf8(out, replacement);
    } else {
      append_utf8(out, u);
    }
  }
  return out;
}

// [SECTION] iconv
class iconv_handle {
 public:
  iconv_handle(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
  ~iconv_handle() {
    if (ok()) iconv_close(m_cd);
  }
  iconv_handle(const iconv_handle&) = delete;
  iconv_handle& operator=(const iconv_handle&) = delete;
  bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return m_cd; }

 private:
  iconv_t m_cd;
};

// Output buffer for iconv: a string with a write position, grown on demand.
class iconv_output {
 public:
  explicit iconv_output(size_t initial) : m_buffer(initial < 16 ? 16 : initial, '\0') {}
  char** position() { return &m_position_ptr; }
  size_t* room() { return &m_room; }
  void grow() {
    size_t used = m_buffer.size() - m_room;
    m_buffer.resize(m_buffer.size() * 2);
    m_room = m_buffer.size() - used;
    m_position_ptr = m_buffer.data() + used;
  }
  void ensure(size_t n) {
    while (m_room < n) grow();
  }
  void put(const char* bytes, size_t n) {
    ensure(n);
    std::memcpy(m_position_ptr, bytes, n);
    m_position_ptr += n;
    m_room -= n;
  }
  std::string finish() {
    m_buffer.resize(m_buffer.size() - m_room);
    return std::move(m_buffer);
  }

 private:
  std::string m_buffer;
  size_t m_room = m_buffer.size();
  char* m_position_ptr = m_buffer.data();
};

// Runs iconv over in (null: the final shift-state flush) until it is used up or
// stops on bad input; E2BIG only grows the output. Returns iconv's errno, 0 when
// everything was converted.
int iconv_run(iconv_t cd, char** in, size_t* in_left, iconv_output& out) {
  for (;;) {
    size_t r = iconv(cd, in, in_left, out.position(), out.room());
    if (r != static_cast<size_t>(-1)) return 0;
    if (errno != E2BIG) return errno;
    out.grow();
  }
}

// Decodes through iconv to UTF-8; false when glibc lacks the converter.
bool iconv_decode(const char* from, std::string_view bytes, std::string& result) {
  iconv_handle cd("UTF-8", from);
  if (!cd.ok()) return false;
  static constexpr char k_fffd[3] = {'\xEF', '\xBF', '\xBD'};
  iconv_output out(bytes.size() * 2);
  char* in = const_cast<char*>(bytes.data());
  size_t left = bytes.size();
  while (left > 0) {
    int error = iconv_run(cd.get(), &in, &left, out);
    if (error == 0) break;
    out.put(k_fffd, 3);
    if (error == EINVAL) break;  // a sequence cut off by the end of the text
    ++in;
    --left;
  }
  iconv_run(cd.get(), nullptr, nullptr, out);
  result = out.finish();
  return true;
}

size_t utf8_sequence_length(uint8_t lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

// Encodes valid UTF-8 through iconv; characters the target lacks become '?',
// which goes through the converter too so a stateful target switches back first.
bool iconv_encode(const char* to, std::string_view utf8, std::string& result) {
  iconv_handle cd(to, "UTF-8");
  if (!cd.ok()) return false;
  iconv_output out(utf8.size() + 8);
  char* in = const_cast<char*>(utf8.data());
  size_t left = utf8.size();
  while (left > 0) {
    int error = iconv_run(cd.get(), &in, &left, out);
    if (error == 0) break;
    size_t skip = utf8_sequence_length(static_cast<uint8_t>(*in));
    if (skip > left) skip = left;
    in += skip;
    left -= skip;
    char question = '?';
    char* q = &question;
    size_t q_left = 1;
    if (iconv_run(cd.get(), &q, &q_left, out) != 0) out.put("?", 1);
  }
  iconv_run(cd.get(), nullptr, nullptr, out);
  result = out.finish();
  return true;
}

}  // namespace

// [SECTION] public interface
unsigned code_page_from_name(std::string_view name) {
  for (const code_page_row& row : k_code_pages) {
    std::string_view declared = row.declared_name;
    if (declared.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i) same = ascii_lower(declared[i]) == ascii_lower(name[i]);
    if (same) return row.code_page;
  }
  return 0;
}

std::string code_page_to_utf8(unsigned code_page, std::string_view bytes) {
  if (code_page == cp_windows_1251) return cp1251_to_utf8(bytes);
  const code_page_row* row = find_row(code_page);
  if (row && row->decode_name) {
    std::string out;
    if (iconv_decode(row->decode_name, bytes, out)) return out;
    log_missing_converter(*row, row->decode_name);
  }
  return repair_utf8(bytes);
}

std::wstring multi_byte_to_wide(unsigned code_page, std::string_view bytes) {
  if (code_page == cp_windows_1251) {
    std::wstring out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
      auto b = static_cast<uint8_t>(ch);
      out += static_cast<wchar_t>(b < 0x80 ? b : k_cp1251_high[b - 0x80]);
    }
    return out;
  }
  // Any other code page goes through UTF-8, which is already free of faults.
  return utf8_to_utf16(code_page_to_utf8(code_page, bytes));
}

std::string wide_to_multi_byte(unsigned code_page, std::wstring_view wide) {
  if (code_page == cp_windows_1251) {
    std::string out;
    out.reserve(wide.size());
    for (size_t i = 0; i < wide.size(); ++i) {
      auto u = static_cast<uint32_t>(wide[i]);
      uint8_t b = cp1251_byte_of(u);
      if (b == 0 && u != 0) {
        // A surrogate pair is one character and so one '?'.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < wide.size()) {
          auto next = static_cast<uint32_t>(wide[i + 1]);
          if (next >= 0xDC00 && next <= 0xDFFF) ++i;
        }
        b = '?';
      }
      out += static_cast<char>(b);
    }
    return out;
  }
  std::string utf8 = utf16_to_utf8_with(wide, U'?');
  const code_page_row* row = find_row(code_page);
  if (row && row->encode_name) {
    std::string out;
    if (iconv_encode(row->encode_name, utf8, out)) return out;
    log_missing_converter(*row, row->encode_name);
  }
  return utf8;
}

std::wstring utf8_to_utf16(std::string_view utf8) {
  std::wstring out;
  out.reserve(utf8.size());
  const auto* p = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto* end = p + utf8.size();
  while (p < end) {
    if (*p < 0x80) {
      out += static_cast<wchar_t>(*p++);
    } else {
      char32_t c = decode_utf8_sequence(p, end);
      append_utf16(out, c == k_ill_formed ? k_replacement : c);
    }
  }
  return out;
}

std::string utf16_to_utf8(std::wstring_view utf16) { return utf16_to_utf8_with(utf16, k_replacement); }

}  // namespace platform
