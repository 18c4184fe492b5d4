// cTransfer, the root of the arcade object tree, and the transfer forms: one
// function per field form that reads a value from or writes it to a memory
// stream, in binary or decimal text. Every class moves its fields through
// these, so the map reader, the map writer and the tests agree on every byte.
#pragma once

#include <cstddef>
#include <cstdint>

class s_mem_stream;

// [root]
class cTransfer {
 public:
  // id: property id; read: stream -> field (else field -> stream); text: the
  // stream's decimal text operations (else binary); kind: the record's value
  // kind, used only to skip a value nobody knows. True when handled.
  virtual bool transfer(uint16_t id, bool read, bool text, s_mem_stream& stream, uint8_t kind) = 0;

 protected:
  cTransfer() = default;
  cTransfer(const cTransfer&) = default;
  cTransfer& operator=(const cTransfer&) = default;
  ~cTransfer() = default;
};

// [origin] Where the values being read come from, named by the line that
// refuses one: the file, the file offset of the stream's first byte and the
// property being read (0 when unknown). One origin per thread, set for the
// scope of a record by the map reader; without one the line names no file.
class transfer_origin {
 public:
  transfer_origin(const char* file, size_t base);
  ~transfer_origin();
  transfer_origin(const transfer_origin&) = delete;
  transfer_origin& operator=(const transfer_origin&) = delete;

  const char* file;
  size_t base;
  uint16_t id = 0;

 private:
  transfer_origin* m_outer;
};

// [forms] Each returns false when the stream refused the read or the write.
// The float forms refuse a read value that is NaN or infinite with one
// "ARCADE:" line (file, offset, property) and keep the field as it was; the
// value is still consumed and the read counts as done.
bool transfer_u8(bool read, bool text, s_mem_stream& stream, uint8_t& field);
bool transfer_s16(bool read, bool text, s_mem_stream& stream, int16_t& field);
bool transfer_u16(bool read, bool text, s_mem_stream& stream, uint16_t& field);
bool transfer_s32(bool read, bool text, s_mem_stream& stream, int32_t& field);
bool transfer_u32(bool read, bool text, s_mem_stream& stream, uint32_t& field);
bool transfer_float(bool read, bool text, s_mem_stream& stream, float& field);
// Binary: the float's 4 bytes. Text: an integer; written rounded to nearest
// (12.4 -> 12, 12.6 -> 13, halves away from zero), saturated to 32 bits.
bool transfer_float_int(bool read, bool text, s_mem_stream& stream, float& field);
// One bit of flags as a 0/1 byte; any non-zero byte read sets it.
bool transfer_flag(bool read, bool text, s_mem_stream& stream, uint16_t& flags, uint16_t bit);
// A zero-terminated name into a field of size characters (terminator
// included): a longer name is cut to size - 1 characters, with one log line.
bool transfer_name(bool read, s_mem_stream& stream, char* field, size_t size);
// One byte of an ARGB word (shift 0 blue, 8 green, 16 red, 24 alpha).
bool transfer_channel(bool read, bool text, s_mem_stream& stream, uint32_t& colour, int shift);

// [skipping] Skips a binary value of an unknown id by its kind: 1, 4, 7, 8 four
// bytes; 2, 5 two; 3, 6 one; 9 a zero-terminated string; any other nothing.
// False when the value runs past the stream.
bool skip_by_kind(s_mem_stream& stream, uint8_t kind);
