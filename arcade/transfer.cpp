// The transfer forms of the arcade object tree: one field moved between its
// object and a memory stream, binary or as decimal text.
#include "arcade/transfer.h"

#include <cmath>
#include <cstring>

#include "engine_library/formats/mem_stream.h"
#include "platform/log.h"

namespace {

// Rounds to the nearest integer, halves away from zero, saturating; NaN is 0.
// The float is range-checked before the conversion (a cast out of range is
// undefined).
int32_t round_saturated(float value) {
  // value == value is false only for NaN.
  if (!(value == value)) return 0;
  const double rounded = std::round(static_cast<double>(value));
  // The rounded double is compared before the cast, keeping the cast in range. 3e9f gives
  // INT32_MAX, and -0.5f rounds to -1.
  if (rounded >= 2147483647.0) return INT32_MAX;
  if (rounded <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(rounded);
}

// The innermost live transfer_origin on this thread. Constructors push and destructors pop, so
// origins must end in reverse order of creation.
thread_local transfer_origin* t_origin = nullptr;

// A float read from a map takes the field only when it is finite: a NaN or
// infinite position or size would make the object vanish without a word.
void take_finite(float value, size_t at, float& field) {
  if (std::isfinite(value)) {
    field = value;
    return;
  }
  const transfer_origin* origin = t_origin;
  const char* file = origin != nullptr && origin->file != nullptr ? origin->file : "(a map stream)";
  // at is the stream position before the read, so the line names the refused value's first byte.
  // For example, base 512 and at 40 give offset 552.
  const size_t offset = (origin != nullptr ? origin->base : 0) + at;
  const unsigned id = origin != nullptr ? origin->id : 0;
  platform::log_line("ARCADE", "%s: offset %zu: property %u: the float %g is not finite; the field keeps %g", file,
                     offset, id, static_cast<double>(value), static_cast<double>(field));
}

bool read_float_bytes(s_mem_stream& stream, float& field) {
  const size_t at = stream.position();
  uint32_t bits = 0;
  if (!stream.read_u32(bits)) return false;
  float value = 0.0f;
  // memcpy reinterprets the four bytes as a float without breaking aliasing rules. A failed read
  // returns before this and leaves the field untouched.
  std::memcpy(&value, &bits, sizeof(value));
  take_finite(value, at, field);
  return true;
}

bool read_text_float(s_mem_stream& stream, float& field) {
  const size_t at = stream.position();
  // The field changes only through take_finite, after a successful read.
  float value = field;
  if (!stream.read_text_float(value)) return false;
  take_finite(value, at, field);
  return true;
}

bool write_float_bytes(s_mem_stream& stream, float field) {
  uint32_t bits = 0;
  std::memcpy(&bits, &field, sizeof(bits));
  return stream.write_u32(bits);
}

}  // namespace

transfer_origin::transfer_origin(const char* origin_file, size_t origin_base)
    : file(origin_file), base(origin_base), m_outer(t_origin) {
  // The previous origin is saved in m_outer and restored by the destructor. id stays 0 until the
  // reader sets it.
  t_origin = this;
}

transfer_origin::~transfer_origin() { t_origin = m_outer; }

bool transfer_u8(bool read, bool text, s_mem_stream& stream, uint8_t& field) {
  if (read) return text ? stream.read_text_u8(field) : stream.read_u8(field);
  return text ? stream.write_text_u8(field) : stream.write_u8(field);
}

bool transfer_s16(bool read, bool text, s_mem_stream& stream, int16_t& field) {
  if (text) return read ? stream.read_text_s16(field) : stream.write_text_s16(field);
  // Signed binary values travel as their two's-complement bits through the unsigned calls: -2
  // writes 0xFFFE and reads back as -2.
  if (!read) return stream.write_u16(static_cast<uint16_t>(field));
  uint16_t value = 0;
  const bool ok = stream.read_u16(value);
  if (ok) field = static_cast<int16_t>(value);
  return ok;
}

bool transfer_u16(bool read, bool text, s_mem_stream& stream, uint16_t& field) {
  if (read) return text ? stream.read_text_u16(field) : stream.read_u16(field);
  return text ? stream.write_text_u16(field) : stream.write_u16(field);
}

bool transfer_s32(bool read, bool text, s_mem_stream& stream, int32_t& field) {
  if (text) return read ? stream.read_text_s32(field) : stream.write_text_s32(field);
  if (!read) return stream.write_u32(static_cast<uint32_t>(field));
  uint32_t value = 0;
  const bool ok = stream.read_u32(value);
  if (ok) field = static_cast<int32_t>(value);
  return ok;
}

bool transfer_u32(bool read, bool text, s_mem_stream& stream, uint32_t& field) {
  if (read) return text ? stream.read_text_u32(field) : stream.read_u32(field);
  return text ? stream.write_text_u32(field) : stream.write_u32(field);
}

bool transfer_float(bool read, bool text, s_mem_stream& stream, float& field) {
  if (text) return read ? read_text_float(stream, field) : stream.write_text_float(field);
  return read ? read_float_bytes(stream, field) : write_float_bytes(stream, field);
}

bool transfer_float_int(bool read, bool text, s_mem_stream& stream, float& field) {
  if (!text) return read ? read_float_bytes(stream, field) : write_float_bytes(stream, field);
  // Text loses the fraction: 12.6 is written as 13 and reads back as 13.0, while binary keeps all
  // four bytes.
  if (!read) return stream.write_text_s32(round_saturated(field));
  int32_t value = 0;
  const bool ok = stream.read_text_s32(value);
  // An integer beyond 16777216 in magnitude becomes the nearest float.
  if (ok) field = static_cast<float>(value);
  return ok;
}

bool transfer_flag(bool read, bool text, s_mem_stream& stream, uint16_t& flags, uint16_t bit) {
  uint8_t value = (flags & bit) ? 1 : 0;
  if (!read) return transfer_u8(false, text, stream, value);
  if (!transfer_u8(true, text, stream, value)) return false;
  // Other bits are kept: flags 0x0005 with bit 0x0004 and a 0 byte becomes 0x0001.
  flags = value ? static_cast<uint16_t>(flags | bit) : static_cast<uint16_t>(flags & ~bit);
  return true;
}

bool transfer_name(bool read, s_mem_stream& stream, char* field, size_t size) {
  if (!read) return stream.write_cstr(field);
  const size_t before = stream.position();
  const char* text = stream.read_cstr();
  if (stream.failed()) return false;
  const size_t length = std::strlen(text);
  // size must be at least 1 for the terminator. With size 8, a 10-character name keeps 7
  // characters.
  const size_t kept = length < size ? length : size - 1;
  if (kept < length) {
    platform::log_line("ARCADE", "a name of %zu characters at offset %zu is cut to %zu", length, before, kept);
  }
  std::memcpy(field, text, kept);
  field[kept] = '\0';
  return true;
}

bool transfer_channel(bool read, bool text, s_mem_stream& stream, uint32_t& colour, int shift) {
  uint8_t value = static_cast<uint8_t>(colour >> shift);
  if (!transfer_u8(read, text, stream, value)) return false;
  // Only the channel's byte is replaced: 0xFF112233 with shift 8 and value 0x44 becomes
  // 0xFF114433.
  if (read) colour = (colour & ~(0xFFu << shift)) | (uint32_t(value) << shift);
  return true;
}

bool skip_by_kind(s_mem_stream& stream, uint8_t kind) {
  size_t n = 0;
  switch (kind) {
    case 1:
    case 4:
    case 7:
    case 8:
      n = 4;
      break;
    case 2:
    case 5:
      n = 2;
      break;
    case 3:
    case 6:
      n = 1;
      break;
    case 9:
      // read_cstr consumes through the terminator; failed() reports running past the stream.
      stream.read_cstr();
      return !stream.failed();
    default:
      // Unknown kinds consume nothing and count as skipped.
      return true;
  }
  // The value is skipped by seeking past its fixed width, and seek's result reports whether that
  // ran past the stream.
  return stream.seek(stream.position() + n);
}
