// Fuzz target for s_mem_stream: the first byte gives a count of operation bytes,
// which drive reads of every kind over the remaining bytes (attached as the
// stream's buffer); what is read is written into a small fixed stream and a
// growable one, whose contents are then read back and checked.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine_library/formats/mem_stream.h"
#include "fuzz/fuzz_support.h"

namespace {

using velmora_fuzz::check;

// The position never leaves the buffer, whatever happened.
void check_position(const s_mem_stream& s) { check(s.position() <= s.capacity()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t op_count = data[0] < size - 1 ? data[0] : size - 1;
  const uint8_t* ops = data + 1;
  const uint8_t* payload = ops + op_count;
  const size_t payload_size = size - 1 - op_count;

  s_mem_stream in;
  in.attach(payload, payload_size, false);
  s_mem_stream fixed(16, false);
  s_mem_stream grown(0, true);
  std::string last_string;

  for (size_t i = 0; i < op_count; ++i) {
    const uint8_t op = ops[i];
    const bool was_failed = in.failed();
    switch (op & 0x0F) {
      case 0: {
        uint8_t v = 1;
        in.read_u8(v);
        fixed.write_u8(v);
        grown.write_u8(v);
        if (was_failed) check(v == 0);
        break;
      }
      case 1: {
        uint16_t v = 1;
        in.read_u16(v);
        fixed.write_u16(v);
        grown.write_text_u16(v);
        if (was_failed) check(v == 0);
        break;
      }
      case 2: {
        uint32_t v = 1;
        in.read_u32(v);
        fixed.write_u32(v);
        grown.write_text_u32(v);
        if (was_failed) check(v == 0);
        break;
      }
      case 3: {
        const char* text = in.read_cstr();
        const auto* p = reinterpret_cast<const unsigned char*>(text);
        const bool inside = in.buffer() && p >= in.buffer() && p < in.buffer() + in.capacity();
        check(inside || *text == '\0');
        fixed.write_cstr(text);
        grown.write_cstr(text);
        break;
      }
      case 4:
        in.read_string(last_string);
        check(last_string.size() <= payload_size);
        fixed.write_string(last_string);
        grown.write_string(last_string);
        break;
      case 5: {
        unsigned char buf[16];
        const size_t n = op >> 4;
        in.read_bytes(buf, n);
        fixed.write_bytes(buf, n, (op & 0x10) != 0);
        grown.write_bytes(buf, n, (op & 0x10) != 0);
        break;
      }
      case 6: {
        uint8_t v = 1;
        in.read_text_u8(v);
        fixed.write_text_u8(v);
        break;
      }
      case 7: {
        uint16_t v = 1;
        in.read_text_u16(v);
        fixed.write_text_u16(v);
        break;
      }
      case 8: {
        uint32_t v = 1;
        in.read_text_u32(v);
        fixed.write_text_u32(v);
        if (was_failed) check(v == 0);
        break;
      }
      case 9: {
        int16_t v = 1;
        in.read_text_s16(v);
        fixed.write_text_s16(v);
        grown.write_text_s16(v);
        break;
      }
      case 10: {
        int32_t v = 1;
        in.read_text_s32(v);
        fixed.write_text_s32(v);
        grown.write_text_s32(v);
        break;
      }
      case 11: {
        float v = 1.0f;
        in.read_text_float(v);
        fixed.write_text_float(v);
        grown.write_text_float(v);
        if (was_failed) check(v == 0.0f);
        break;
      }
      case 12:
        in.seek(static_cast<size_t>(op >> 4) * payload_size / 15);
        break;
      case 13:
        fixed.seek(op >> 4);
        break;
      case 14:
        // The stream's own bytes as the source of a write that may grow it
        // (bounded: repeated, it would grow the stream by half each time).
        if (grown.position() < 4096)
          grown.write_bytes(grown.buffer() ? grown.buffer() + grown.position() / 2 : nullptr,
                            grown.position() - grown.position() / 2, (op & 0x10) != 0);
        fixed.write_bytes(fixed.buffer() + (op >> 4), fixed.position() / 2);
        break;
      default:
        in.attach(payload, payload_size, false);  // starts over: the failure is cleared
        check(!in.failed() && in.position() == 0);
        continue;
    }
    check_position(in);
    check_position(fixed);
    check_position(grown);
    check(fixed.capacity() == 16);
    if (was_failed) check(in.failed());
  }

  // A string written to a growable stream reads back exactly.
  s_mem_stream round(0, true);
  round.write_string(last_string);
  round.write_bytes(grown.buffer(), grown.position(), true);
  check(!round.failed());
  s_mem_stream back;
  back.attach(round.buffer(), round.position(), false);
  std::string copy;
  check(back.read_string(copy) && copy == last_string);
  check(back.position() + grown.position() == round.position());
  return 0;
}
