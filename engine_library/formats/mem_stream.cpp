// s_mem_stream: growth, bounds checks, little-endian integers and the
// locale-free text form. Owns its buffer unless attached; never writes into
// attached memory (a growable attached stream copies it first).
#include "engine_library/formats/mem_stream.h"

#include <charconv>
#include <cstring>
#include <functional>
#include <new>
#include <string_view>

#include "engine_library/formats/number_text.h"

namespace {

// Empty text handed out by failed read_cstr calls: never a pointer past the buffer.
const char k_empty_text[] = "";

// Large enough for any "%f" of a float: sign, 39 integer digits, point, 6 decimals.
constexpr size_t k_text_room = 64;

}  // namespace

// [SECTION] lifetime

s_mem_stream::s_mem_stream(size_t size, bool growable) : m_owns(true), m_growable(growable) {
  if (size == 0) return;
  if (size > k_max_capacity) {
    m_failed = true;
    return;
  }
  m_buffer = new (std::nothrow) unsigned char[size]();
  if (!m_buffer) {
    m_failed = true;
    return;
  }
  m_capacity = size;
}

s_mem_stream::~s_mem_stream() { free_buffer(); }

void s_mem_stream::attach(const void* memory, size_t size, bool growable) {
  free_buffer();
  m_failed = false;
  m_owns = false;
  m_growable = growable;
  if (!memory || size == 0) {
    m_failed = memory == nullptr && size != 0;
    return;
  }
  if (size > k_max_capacity) {
    m_failed = true;
    return;
  }
  // Written only after make_room has replaced it with an owned copy.
  m_buffer = const_cast<unsigned char*>(static_cast<const unsigned char*>(memory));
  m_capacity = size;
}

void s_mem_stream::free_buffer() {
  if (m_owns) delete[] m_buffer;
  m_buffer = nullptr;
  m_capacity = 0;
  m_position = 0;
}

// [SECTION] state

bool s_mem_stream::fail() {
  m_failed = true;
  return false;
}

bool s_mem_stream::seek(size_t position) {
  if (position > m_capacity) return fail();
  m_position = position;
  return true;
}

// Ensures n bytes (and a 0 byte after them when terminate) fit at the position.
// Growth, only for a growable stream with position + n >= capacity: the new
// capacity is (position + n) * 3 / 2, computed as m + m / 2 (the same integer
// for every m, without the overflow of m * 3). For m of 0 or 1 that leaves no
// room for the terminator, so the stream grows to m + 1 there. The old
// capacity's bytes are kept; the new tail is zeroed.
bool s_mem_stream::make_room(size_t n, bool terminate) {
  // m_position <= m_capacity <= k_max_capacity, so position + n + 1 cannot
  // overflow once this passes.
  if (m_position >= k_max_capacity || n > k_max_capacity - m_position - 1) return fail();
  const size_t end = m_position + n;
  const bool writable = m_owns || !m_buffer;
  if (!writable && !m_growable) return fail();

  size_t new_capacity = m_capacity;
  if (m_growable && end >= m_capacity) {
    new_capacity = end + end / 2;
    if (new_capacity <= end) new_capacity = end + 1;
    if (new_capacity > k_max_capacity) new_capacity = k_max_capacity;
  }
  if (new_capacity != m_capacity || !writable) {
    unsigned char* grown = new (std::nothrow) unsigned char[new_capacity]();
    if (!grown) return fail();
    if (m_buffer) std::memcpy(grown, m_buffer, m_capacity);
    if (m_owns) delete[] m_buffer;
    m_buffer = grown;
    m_capacity = new_capacity;
    m_owns = true;
  }
  if (end + (terminate ? 1 : 0) > m_capacity) return fail();
  return true;
}

// [SECTION] binary writes

// Bytes from the stream's own buffer stay valid across growth: they are found
// again by offset in the new buffer, and may overlap the destination.
bool s_mem_stream::put(const void* src, size_t n, bool terminate) {
  if (!src && n > 0) return fail();
  const auto* bytes = static_cast<const unsigned char*>(src);
  const bool own_bytes = m_buffer && std::greater_equal<const unsigned char*>()(bytes, m_buffer) &&
                         std::less<const unsigned char*>()(bytes, m_buffer + m_capacity);
  const size_t offset = own_bytes ? static_cast<size_t>(bytes - m_buffer) : 0;
  if (own_bytes && n > m_capacity - offset) return fail();
  if (!make_room(n, terminate)) return false;
  if (own_bytes) bytes = m_buffer + offset;
  if (n > 0) std::memmove(m_buffer + m_position, bytes, n);
  m_position += n;
  if (terminate) m_buffer[m_position] = 0;
  return true;
}

size_t s_mem_stream::write_bytes(const void* src, size_t n, bool terminate) {
  put(src, n, terminate);
  return m_position;
}

bool s_mem_stream::write_u8(uint8_t value) { return put(&value, 1, false); }

bool s_mem_stream::write_u16(uint16_t value) {
  const unsigned char bytes[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
  return put(bytes, sizeof bytes, false);
}

bool s_mem_stream::write_u32(uint32_t value) {
  const unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                  static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  return put(bytes, sizeof bytes, false);
}

bool s_mem_stream::write_cstr(const char* str) {
  if (!str) return true;
  return put(str, std::strlen(str) + 1, false);
}

bool s_mem_stream::write_string(const std::string& str) {
  if (str.size() > UINT32_MAX) return fail();
  // A fixed stream takes the whole record or none of it; a growable one grows
  // by the rule for each of the two writes, as the format was always written.
  if (!m_growable && (m_capacity - m_position < 4 || str.size() > m_capacity - m_position - 4)) return fail();
  return write_u32(static_cast<uint32_t>(str.size())) && put(str.data(), str.size(), false);
}

// [SECTION] binary reads

bool s_mem_stream::read_bytes(void* dst, size_t n) {
  if (m_failed || (!dst && n > 0) || n > m_capacity - m_position) {
    if (dst && n > 0) std::memset(dst, 0, n);
    return fail();
  }
  if (n > 0) std::memcpy(dst, m_buffer + m_position, n);
  m_position += n;
  return true;
}

bool s_mem_stream::read_u8(uint8_t& value) {
  value = 0;
  return read_bytes(&value, 1);
}

bool s_mem_stream::read_u16(uint16_t& value) {
  unsigned char bytes[2];
  const bool ok = read_bytes(bytes, sizeof bytes);
  value = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
  return ok;
}

bool s_mem_stream::read_u32(uint32_t& value) {
  unsigned char bytes[4];
  const bool ok = read_bytes(bytes, sizeof bytes);
  value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
          static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  return ok;
}

const char* s_mem_stream::read_cstr() {
  if (m_failed || m_position >= m_capacity) {
    fail();
    return k_empty_text;
  }
  const unsigned char* start = m_buffer + m_position;
  const void* zero = std::memchr(start, 0, m_capacity - m_position);
  if (!zero) {
    fail();
    return k_empty_text;
  }
  m_position += static_cast<size_t>(static_cast<const unsigned char*>(zero) - start) + 1;
  return reinterpret_cast<const char*>(start);
}

bool s_mem_stream::read_string(std::string& str) {
  str.clear();
  const size_t start = m_position;
  uint32_t n = 0;
  if (!read_u32(n)) return false;
  // Checked before any allocation: a lying length never reserves memory.
  if (n > m_capacity - m_position) {
    m_position = start;
    return fail();
  }
  str.assign(reinterpret_cast<const char*>(m_buffer + m_position), n);
  m_position += n;
  return true;
}

// [SECTION] text writes

bool s_mem_stream::write_text_u8(uint8_t value) { return write_text_u32(value); }

bool s_mem_stream::write_text_u16(uint16_t value) { return write_text_u32(value); }

bool s_mem_stream::write_text_u32(uint32_t value) {
  char text[k_text_room];
  const auto result = std::to_chars(text, text + sizeof text, value);
  const size_t n = static_cast<size_t>(result.ptr - text);
  return put(text, n, true);
}

bool s_mem_stream::write_text_s16(int16_t value) { return write_text_s32(value); }

bool s_mem_stream::write_text_s32(int32_t value) {
  char text[k_text_room];
  const auto result = std::to_chars(text, text + sizeof text, value);
  const size_t n = static_cast<size_t>(result.ptr - text);
  return put(text, n, true);
}

// "%f" promotes the float to double; fixed notation with precision 6 gives the
// same digits and "inf" / "nan" spellings, without consulting the locale.
bool s_mem_stream::write_text_float(float value) {
  char text[k_text_room];
  const auto result = std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::fixed, 6);
  if (result.ec != std::errc()) return fail();
  const size_t n = static_cast<size_t>(result.ptr - text);
  return put(text, n, true);
}

// [SECTION] text reads

bool s_mem_stream::read_text_unsigned(uint32_t& value) {
  value = 0;
  if (m_failed || m_position >= m_capacity) return fail();
  size_t used = 0;
  value = text_to_u32_base0(
      std::string_view(reinterpret_cast<const char*>(m_buffer + m_position), m_capacity - m_position), &used);
  m_position += used;
  return true;
}

bool s_mem_stream::read_text_signed(int32_t& value) {
  value = 0;
  if (m_failed || m_position >= m_capacity) return fail();
  size_t used = 0;
  value = text_to_s32_base0(
      std::string_view(reinterpret_cast<const char*>(m_buffer + m_position), m_capacity - m_position), &used);
  m_position += used;
  return true;
}

bool s_mem_stream::read_text_u8(uint8_t& value) {
  uint32_t wide = 0;
  const bool ok = read_text_unsigned(wide);
  value = static_cast<uint8_t>(wide);
  return ok;
}

bool s_mem_stream::read_text_u16(uint16_t& value) {
  uint32_t wide = 0;
  const bool ok = read_text_unsigned(wide);
  value = static_cast<uint16_t>(wide);
  return ok;
}

bool s_mem_stream::read_text_u32(uint32_t& value) { return read_text_unsigned(value); }

bool s_mem_stream::read_text_s16(int16_t& value) {
  int32_t wide = 0;
  const bool ok = read_text_signed(wide);
  value = static_cast<int16_t>(wide);
  return ok;
}

bool s_mem_stream::read_text_s32(int32_t& value) { return read_text_signed(value); }

bool s_mem_stream::read_text_float(float& value) {
  value = 0.0f;
  if (m_failed || m_position >= m_capacity) return fail();
  size_t used = 0;
  value = text_to_float(
      std::string_view(reinterpret_cast<const char*>(m_buffer + m_position), m_capacity - m_position), &used);
  m_position += used;
  return true;
}
