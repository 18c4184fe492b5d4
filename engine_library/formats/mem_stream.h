// s_mem_stream: the byte buffer in which the profile, the saved game, the arcade
// maps and wall files and the arcade property transfer are built and parsed.
// Integers are little-endian; one position serves reading and writing. Every
// read is bounds-checked: loaders parse, then check failed() once at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class s_mem_stream {
 public:
  // No stream ever holds more: lengths in the formats are 32-bit and the
  // original target could not address more. Larger requests are refused.
  static constexpr size_t k_max_capacity = 0x7FFFFFFF;

  // [lifetime]
  // Own zeroed buffer of size bytes (none when size is 0), position 0.
  explicit s_mem_stream(size_t size = 0, bool growable = false);
  ~s_mem_stream();
  s_mem_stream(const s_mem_stream&) = delete;
  s_mem_stream& operator=(const s_mem_stream&) = delete;

  // Reads memory the stream does not own and never writes into it; position 0,
  // failure cleared. A write to an attached buffer is refused unless growable,
  // in which case the stream first takes a private copy.
  void attach(const void* memory, size_t size, bool growable);
  // Deletes an owned buffer; afterwards the stream is empty (no buffer, position 0).
  void free_buffer();

  // [state]
  const unsigned char* buffer() const { return m_buffer; }
  size_t position() const { return m_position; }
  size_t capacity() const { return m_capacity; }
  // Sticky: set by any refused write or read that did not fit; every read after
  // it gives 0 / empty. A writer's length is position() when this is false.
  bool failed() const { return m_failed; }
  // Moves the one position; a position past the capacity fails (position kept).
  bool seek(size_t position);

  // [binary writes] Refused (nothing written, failed set) when a fixed stream
  // lacks room. Growth: see write_bytes in mem_stream.cpp.
  // Copies n bytes and advances; with terminate a 0 byte follows, not counted.
  // Returns the new position.
  size_t write_bytes(const void* src, size_t n, bool terminate = false);
  bool write_u8(uint8_t value);
  bool write_u16(uint16_t value);
  bool write_u32(uint32_t value);
  // The characters and their 0 byte (counted); a null pointer writes nothing.
  bool write_cstr(const char* str);
  // u32 length, then the characters, no terminator.
  bool write_string(const std::string& str);

  // [binary reads] True when this read fitted; otherwise the value is 0 (dst
  // zero-filled, string emptied), failed is set and the position is kept.
  bool read_bytes(void* dst, size_t n);
  bool read_u8(uint8_t& value);
  bool read_u16(uint16_t& value);
  bool read_u32(uint32_t& value);
  // The 0-terminated text at the position, inside the buffer; the position
  // moves past its 0 byte. Without a 0 byte before the end: "" and failed.
  const char* read_cstr();
  // u32 length n, then n bytes; a length beyond what remains fails.
  bool read_string(std::string& str);

  // [text writes] Locale-free decimal text ("%u", "%d", "%f" with six decimals),
  // no separator; a 0 byte follows each, not counted, overwritten by the next write.
  bool write_text_u8(uint8_t value);
  bool write_text_u16(uint16_t value);
  bool write_text_u32(uint32_t value);
  bool write_text_s16(int16_t value);
  bool write_text_s32(int32_t value);
  bool write_text_float(float value);

  // [text reads] Base 0 (leading white space, sign, "0x" hexadecimal, leading 0
  // octal), parsed only up to the end of the buffer, saturating, then narrowed
  // to the width. The position moves to where the number stopped; with no
  // number the value is 0 and the position stays. A read with no byte left fails.
  bool read_text_u8(uint8_t& value);
  bool read_text_u16(uint16_t& value);
  bool read_text_u32(uint32_t& value);
  bool read_text_s16(int16_t& value);
  bool read_text_s32(int32_t& value);
  bool read_text_float(float& value);

 private:
  bool make_room(size_t n, bool terminate);
  bool put(const void* src, size_t n, bool terminate);
  bool fail();
  bool read_text_unsigned(uint32_t& value);
  bool read_text_signed(int32_t& value);

  unsigned char* m_buffer = nullptr;  // new[] when owned; null when capacity is 0
  size_t m_position = 0;              // bytes from the start, <= m_capacity
  size_t m_capacity = 0;
  bool m_owns = false;
  bool m_growable = false;
  bool m_failed = false;
};
