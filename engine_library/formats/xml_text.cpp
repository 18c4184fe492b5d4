// s_xml_text: UTF-8 is checked while it is copied (a copy of valid UTF-8 is the
// text), windows-1251 goes through a byte table made once from the platform's
// own conversion, so both match platform::code_page_to_utf8 byte for byte
// in one pass.
#include "engine_library/formats/xml_text.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "platform/code_page.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
// 64 bytes are read (and written) a block at a time: one test of their high
// bits says whether the block is ASCII, which most of a data file is.
struct block {
  __m128i parts[4];

  void load(const uint8_t* p) {
    for (int i = 0; i < 4; ++i) parts[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
  }
  void store(char* p) const {
    for (int i = 0; i < 4; ++i) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16 * i), parts[i]);
  }
  bool ascii() const {
    const __m128i any = _mm_or_si128(_mm_or_si128(parts[0], parts[1]), _mm_or_si128(parts[2], parts[3]));
    return _mm_movemask_epi8(any) == 0;
  }
  // One bit a byte, set where the byte is 0x80 or above.
  uint64_t high_bits() const {
    uint64_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= mask(parts[i]) << (16 * i);
    return bits;
  }
  // As signed bytes, continuations 0x80..0xBF are -128..-65 and the lead
  // bytes of two-byte forms 0xC2..0xDF are -62..-33.
  uint64_t continuations() const {
    uint64_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= mask(_mm_cmplt_epi8(parts[i], _mm_set1_epi8(-64))) << (16 * i);
    return bits;
  }
  uint64_t two_byte_leads() const {
    uint64_t bits = 0;
    for (int i = 0; i < 4; ++i) {
      const __m128i lead = _mm_and_si128(_mm_cmpgt_epi8(parts[i], _mm_set1_epi8(-63)),
                                         _mm_cmplt_epi8(parts[i], _mm_set1_epi8(-32)));
      bits |= mask(lead) << (16 * i);
    }
    return bits;
  }

 private:
  static uint64_t mask(__m128i bytes) { return static_cast<unsigned>(_mm_movemask_epi8(bytes)); }
};
#endif

// The length of the well-formed UTF-8 sequence whose lead byte (>= 0x80) is at
// p, 0 when it is ill-formed: the platform's decoder accepts exactly these
// (no overlongs, no encoded surrogates, nothing above U+10FFFF).
size_t utf8_sequence(const uint8_t* p, const uint8_t* end) {
  const uint8_t lead = p[0];
  size_t length;
  uint8_t low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (static_cast<size_t>(end - p) < length) return 0;
  if (p[1] < low || p[1] > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
  }
  return length;
}

// windows-1251 bytes 0x80..0xFF in UTF-8 (2 or 3 bytes each), taken from the
// platform's conversion so that the two can never differ.
struct utf8_form {
  uint8_t length;
  char bytes[3];
};

const std::array<utf8_form, 128>& cp1251_forms() {
  static const std::array<utf8_form, 128> forms = [] {
    std::array<utf8_form, 128> table{};
    for (unsigned b = 0x80; b < 0x100; ++b) {
      const std::string utf8 = platform::code_page_to_utf8(platform::cp_windows_1251, std::string(1, static_cast<char>(b)));
      utf8_form& f = table[b - 0x80];
      f.length = static_cast<uint8_t>(utf8.size() < 3 ? utf8.size() : 3);
      std::memcpy(f.bytes, utf8.data(), f.length);
    }
    return table;
  }();
  return forms;
}

}  // namespace

char* s_xml_text::allocate(size_t capacity) {
  m_bytes.reset(static_cast<char*>(std::malloc(capacity)));
  if (!m_bytes) throw std::bad_alloc();
  m_capacity = capacity;
  return m_bytes.get();
}

void s_xml_text::decode(unsigned code_page, std::string_view bytes) {
  m_size = 0;
  if (code_page == platform::cp_windows_1251) {
    decode_cp1251(bytes);
  } else if (code_page != platform::cp_utf8 || !decode_utf8(bytes)) {
    adopt(platform::code_page_to_utf8(code_page, bytes));
  }
  // Every path leaves at least this much room after the text.
  std::memset(m_bytes.get() + m_size, 0, k_padding);
}

// Copies 64 bytes at a time and checks only the sequences that start in a
// block with a high bit; false at the first ill-formed one (the platform then
// repairs the text).
bool s_xml_text::decode_utf8(std::string_view bytes) {
  const auto* in = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t n = bytes.size();
  char* out = allocate(n + k_padding);
  size_t i = 0;
  size_t checked_to = 0;  // end of the last sequence checked (it may run into the next block)
#if defined(__SSE2__)
  for (; n - i >= 64; i += 64) {
    block b;
    b.load(in + i);
    b.store(out + i);
    if (b.ascii()) continue;
    uint64_t high = b.high_bits();
    // A sequence is at most 4 bytes: one from the block before ends at most 3
    // bytes into this one, one from this block at most 3 bytes past it.
    const uint64_t carried = checked_to > i ? (uint64_t{1} << (checked_to - i)) - 1 : 0;
    // Only two-byte forms (Cyrillic, accented Latin): well-formed when each
    // continuation follows a lead or the sequence carried in, and a lead in
    // the last byte has its continuation first in the next block.
    const uint64_t leads = b.two_byte_leads();
    const uint64_t continuations = b.continuations();
    if ((leads | continuations) == high && ((leads << 1) | carried) == continuations) {
      if (leads >> 63 == 0) {
        checked_to = i + 64;
        continue;
      }
      if (n - i > 64 && (in[i + 64] & 0xC0) == 0x80) {
        checked_to = i + 65;
        continue;
      }
      return false;
    }
    high &= ~carried;
    while (high) {
      const size_t at = i + static_cast<size_t>(__builtin_ctzll(high));
      const size_t length = utf8_sequence(in + at, in + n);
      if (length == 0) return false;
      checked_to = at + length;
      high = checked_to - i >= 64 ? 0 : high & (~uint64_t{0} << (checked_to - i));
    }
  }
#endif
  for (; i < n; ++i) {
    out[i] = static_cast<char>(in[i]);
    if (i >= checked_to && in[i] >= 0x80) {
      const size_t length = utf8_sequence(in + i, in + n);
      if (length == 0) return false;
      checked_to = i + length;
    }
  }
  m_size = n;
  return true;
}

// Sized for a text that is mostly ASCII and grown when a block could overrun:
// a block of 64 bytes makes at most 192.
void s_xml_text::decode_cp1251(std::string_view bytes) {
  const std::array<utf8_form, 128>& forms = cp1251_forms();
  const auto* in = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t n = bytes.size();
  constexpr size_t k_block_room = 192 + k_padding;
  char* out = allocate(n + n / 2 + k_block_room);
  size_t o = 0;
  auto room_for_block = [&] {
    if (m_capacity - o >= k_block_room) return;
    const size_t capacity = m_capacity * 2;
    char* grown = static_cast<char*>(std::realloc(m_bytes.get(), capacity));
    if (!grown) throw std::bad_alloc();
    static_cast<void>(m_bytes.release());
    m_bytes.reset(grown);
    m_capacity = capacity;
    out = grown;
  };
  auto put = [&](uint8_t byte) {
    if (byte < 0x80) {
      out[o++] = static_cast<char>(byte);
      return;
    }
    const utf8_form& f = forms[byte - 0x80];
    std::memcpy(out + o, f.bytes, 3);  // the unused byte is overwritten next
    o += f.length;
  };
  size_t i = 0;
#if defined(__SSE2__)
  for (; n - i >= 64; i += 64) {
    room_for_block();
    block b;
    b.load(in + i);
    b.store(out + o);
    if (b.ascii()) {
      o += 64;
      continue;
    }
    // The ASCII bytes before the first high one are already in place.
    const auto ascii = static_cast<size_t>(__builtin_ctzll(b.high_bits()));
    o += ascii;
    for (size_t k = ascii; k < 64; ++k) put(in[i + k]);
  }
#endif
  for (; i < n; ++i) {
    if ((i & 63) == 0) room_for_block();
    put(in[i]);
  }
  m_size = o;
}

// Another code page's text, or repaired UTF-8, as the platform made it; a
// stateful code page can spell a 0 (UTF-7 "+AAA-"), where the text ends.
void s_xml_text::adopt(std::string_view utf8) {
  if (const void* zero = std::memchr(utf8.data(), 0, utf8.size())) {
    utf8 = utf8.substr(0, static_cast<size_t>(static_cast<const char*>(zero) - utf8.data()));
  }
  char* out = allocate(utf8.size() + k_padding);
  std::memcpy(out, utf8.data(), utf8.size());
  m_size = utf8.size();
}
