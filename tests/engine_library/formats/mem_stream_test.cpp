// s_mem_stream: the growth rule, the exact little-endian and text layouts,
// base-0 text reads, and the bounds that keep bad saved data from reading or
// writing outside the buffer.
#include "engine_library/formats/mem_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Wraps the bytes from the buffer start up to position() in a string. The 0 byte that writes may
// leave after the data is not included, so the comparisons see only the counted bytes.
std::string written(const s_mem_stream& s) {
  return std::string(reinterpret_cast<const char*>(s.buffer()), s.position());
}

// [growth]

struct growth_case {
  // Capacity passed to the constructor. Every case builds a growable stream.
  size_t initial;
  size_t first;   // bytes written before
  size_t second;  // the write that may grow the stream
  // Capacity after the second write. It is worked from the rule above, where the integer division
  // drops halves: for example, 23 * 3 / 2 = 34.
  size_t expected_capacity;
};

// Capacities by hand: (position + n) * 3 / 2 once position + n reaches the capacity.
const growth_case k_growth_cases[] = {
    {1000, 0, 1000, 1500},  // grows before the copy
    {10, 0, 9, 10},         // fits: no growth
    {10, 4, 6, 15},         // position + n == capacity grows
    {10, 0, 11, 16},        // 11 * 3 / 2 = 16
    {10, 3, 20, 34},        // 23 * 3 / 2 = 34
};

// write_bytes returns the position after the write, so each case expects first + second. Comparing
// the content proves that the 'a' bytes survive the reallocation that happens in most cases.
TEST(MemStreamGrowth, FollowsTheRuleAndKeepsEarlierBytes) {
  for (const growth_case& c : k_growth_cases) {
    SCOPED_TRACE(testing::Message() << c.initial << " + " << c.first << " + " << c.second);
    // The second constructor argument decides whether the stream may grow. With false, writes that
    // do not fit are refused.
    s_mem_stream s(c.initial, true);
    std::vector<unsigned char> first(c.first, 'a');
    std::vector<unsigned char> second(c.second, 'b');
    s.write_bytes(first.data(), first.size());
    EXPECT_EQ(s.write_bytes(second.data(), second.size()), c.first + c.second);
    EXPECT_EQ(s.capacity(), c.expected_capacity);
    EXPECT_EQ(written(s), std::string(c.first, 'a') + std::string(c.second, 'b'));
    EXPECT_FALSE(s.failed());
  }
}

// For a zero-capacity stream, the rule alone gives (0 + 0) * 3 / 2 = 0. Likewise, a one-digit text
// gives 1 * 3 / 2 = 1. Yet the 0 byte still needs a place, so the stream must end up with at least
// 1 and 2 bytes.
TEST(MemStreamGrowth, TinyStreamsStillFitTheTerminator) {
  s_mem_stream empty(0, true);
  EXPECT_EQ(empty.buffer(), nullptr);
  // The third argument asks for a 0 byte after the written bytes. Here there are no bytes, so only
  // the 0 byte is written.
  empty.write_bytes("", 0, true);
  ASSERT_GE(empty.capacity(), 1u);
  EXPECT_EQ(empty.buffer()[0], 0);

  s_mem_stream one(0, true);
  ASSERT_TRUE(one.write_text_u8(7));
  ASSERT_GE(one.capacity(), 2u);
  // Comparing 2 bytes covers the digit and the 0 byte after it, while position() counts only the
  // digit.
  EXPECT_EQ(std::memcmp(one.buffer(), "7", 2), 0);
  EXPECT_EQ(one.position(), 1u);
}

// The first byte is 0 even before any write, so the buffer reads as an empty C string. free_buffer
// drops both the buffer and the capacity.
TEST(MemStreamGrowth, NewStreamStartsWithAZeroByte) {
  s_mem_stream s(8, false);
  ASSERT_NE(s.buffer(), nullptr);
  EXPECT_EQ(s.buffer()[0], 0);
  EXPECT_EQ(s.capacity(), 8u);
  s.free_buffer();
  EXPECT_EQ(s.buffer(), nullptr);
  EXPECT_EQ(s.capacity(), 0u);
}

// [binary layout]

TEST(MemStreamBinary, WritesLittleEndianAndReadsBack) {
  // A capacity of 4 is far below the 21 bytes written, so these writes force several growths.
  s_mem_stream s(4, true);
  s.write_u8(0xAB);
  s.write_u16(0x1234);
  s.write_u32(0xDEADBEEF);
  s.write_cstr("hi");
  // A null C string adds no bytes at all, not even a 0 byte. That is why the layout below is 21
  // bytes long.
  s.write_cstr(nullptr);
  s.write_string("abc");
  s.write_string("");
  ASSERT_FALSE(s.failed());
  // The layout is 1 + 2 + 4 bytes of little-endian integers, then "hi" with its 0, then a 4-byte
  // length 3 followed by "abc" with no 0 byte, then the 4-byte length 0 of the empty string.
  const std::string expected("\xAB\x34\x12\xEF\xBE\xAD\xDE"
                             "hi\0"
                             "\x03\0\0\0abc"
                             "\0\0\0\0",
                             21);
  EXPECT_EQ(written(s), expected);

  // A default stream reads the attached bytes in place. The false means it may not grow, so it
  // never writes.
  s_mem_stream r;
  r.attach(expected.data(), expected.size(), false);
  uint8_t u8 = 0;
  uint16_t u16 = 0;
  uint32_t u32 = 0;
  // The variable starts as "old" so the checks show that read_string replaces the string rather
  // than appending to it.
  std::string text = "old";
  EXPECT_TRUE(r.read_u8(u8));
  EXPECT_TRUE(r.read_u16(u16));
  EXPECT_TRUE(r.read_u32(u32));
  EXPECT_EQ(u8, 0xAB);
  EXPECT_EQ(u16, 0x1234);
  EXPECT_EQ(u32, 0xDEADBEEFu);
  const char* cstr = r.read_cstr();
  EXPECT_STREQ(cstr, "hi");
  // The offset is 7 = 1 + 2 + 4. The pointer stays valid only while `expected` lives.
  EXPECT_EQ(cstr, reinterpret_cast<const char*>(expected.data()) + 7);  // points into the buffer
  EXPECT_TRUE(r.read_string(text));
  EXPECT_EQ(text, "abc");
  EXPECT_TRUE(r.read_string(text));
  EXPECT_EQ(text, "");
  // The reader ends at 21, so read_cstr also consumed the 0 byte after "hi".
  EXPECT_EQ(r.position(), expected.size());
  EXPECT_FALSE(r.failed());
}

// The returned position counts only the 2 data bytes. The next write starts on top of the 0 byte
// and puts a new 0 byte after "cd".
TEST(MemStreamBinary, TerminatorFollowsUncountedAndIsOverwritten) {
  s_mem_stream s(16, false);
  EXPECT_EQ(s.write_bytes("ab", 2, true), 2u);
  EXPECT_EQ(s.buffer()[2], 0);
  s.write_bytes("cd", 2, true);
  EXPECT_EQ(std::memcmp(s.buffer(), "abcd", 5), 0);
}

// The second write copies from the old buffer while growing to 8 * 3 / 2 = 12. The third write
// ends at 8 + 3 = 11, which is below 12, so it does not grow.
TEST(MemStreamBinary, CopiesItsOwnBytesAcrossGrowth) {
  s_mem_stream s(4, true);
  s.write_bytes("abcd", 4);
  s.write_bytes(s.buffer(), 4);  // grows (8 >= 4) while the source is the old buffer
  s.write_bytes(s.buffer() + 1, 3);
  EXPECT_EQ(written(s), "abcdabcdbcd");
  EXPECT_FALSE(s.failed());
}

// [text writes]

TEST(MemStreamText, ValuesFollowEachOtherWithoutSeparator) {
  // Each text write leaves a 0 byte after itself, and the next write overwrites it. The result is
  // "7" followed by "12", with position 3.
  s_mem_stream s(16, false);
  s.write_text_u8(7);
  s.write_text_u32(12);
  EXPECT_EQ(s.position(), 3u);
  EXPECT_EQ(std::memcmp(s.buffer(), "712", 4), 0);  // and the 0 byte after them
}

// Each case starts at capacity 1, so every conversion must grow. Floats print with six decimals.
// 1e10f is exactly 10000000000 as a float, so it prints with no rounding error.
TEST(MemStreamText, FormatsLikeThePrintfConversions) {
  struct text_case {
    // The lambdas capture nothing, so they convert to plain function pointers.
    void (*write)(s_mem_stream&);
    const char* expected;
  };
  const text_case cases[] = {
      {[](s_mem_stream& s) { s.write_text_u8(255); }, "255"},
      {[](s_mem_stream& s) { s.write_text_u16(65535); }, "65535"},
      {[](s_mem_stream& s) { s.write_text_u32(4294967295u); }, "4294967295"},
      {[](s_mem_stream& s) { s.write_text_s16(-32768); }, "-32768"},
      {[](s_mem_stream& s) { s.write_text_s32(std::numeric_limits<int32_t>::min()); }, "-2147483648"},
      {[](s_mem_stream& s) { s.write_text_s32(0); }, "0"},
      {[](s_mem_stream& s) { s.write_text_float(1.5f); }, "1.500000"},
      {[](s_mem_stream& s) { s.write_text_float(-0.25f); }, "-0.250000"},
      {[](s_mem_stream& s) { s.write_text_float(0.1f); }, "0.100000"},
      {[](s_mem_stream& s) { s.write_text_float(2.0000005f); }, "2.000000"},  // 2.000000476837158
      {[](s_mem_stream& s) { s.write_text_float(1e10f); }, "10000000000.000000"},
  };
  for (const text_case& c : cases) {
    SCOPED_TRACE(c.expected);
    s_mem_stream s(1, true);
    c.write(s);
    EXPECT_EQ(written(s), c.expected);
    // After the digits there is always a 0 byte at position().
    EXPECT_EQ(s.buffer()[s.position()], 0);
  }
}

// [text reads]

enum class text_kind { u8, u16, u32, s16, s32, f };

struct text_read_case {
  const char* input;
  text_kind kind;
  // A double holds every expected value exactly, from 4294967295 to -0.25.
  double expected;
  // This is the position after the read. A value of 0 means nothing was consumed.
  size_t expected_position;
};

// Expected values from the C library's rules for strtoul / strtol with base 0
// on a 32-bit long, then narrowing; worked by hand.
const text_read_case k_text_reads[] = {
    {"0x1F,", text_kind::u32, 31, 4},
    {"017 ", text_kind::u32, 15, 3},  // leading 0: octal
    {"  42", text_kind::u32, 42, 4},
    {"+9;", text_kind::u32, 9, 2},
    {"-1", text_kind::u32, 4294967295.0, 2},
    {"4294967296", text_kind::u32, 4294967295.0, 10},  // saturates
    {"abc", text_kind::u32, 0, 0},                     // no number: position stays
    {"0x", text_kind::u32, 0, 1},                      // only the "0" is a number
    {"09", text_kind::u32, 0, 1},                      // 9 is no octal digit
    {"300", text_kind::u8, 44, 3},                     // 300 & 0xFF
    {"70000", text_kind::u16, 4464, 5},                // 70000 - 65536
    {"-5x", text_kind::s32, -5, 2},
    {"-0x10", text_kind::s32, -16, 5},
    {"2147483648", text_kind::s32, 2147483647, 10},
    {"-2147483649", text_kind::s32, -2147483648.0, 11},
    {"-40000", text_kind::s16, 25536, 6},  // -40000 + 65536
    {"1.5e2;", text_kind::f, 150, 5},
    {" -0.25", text_kind::f, -0.25, 6},
    {"x1", text_kind::f, 0, 0},
};

// Each output starts at 1, so a case that expects 0 (such as "abc" or "x1") shows that a read
// finding no number sets the output to 0 instead of leaving it. The final return -1 is reached
// only for a kind outside the enum.
double read_as(s_mem_stream& s, text_kind kind) {
  switch (kind) {
    case text_kind::u8: {
      uint8_t v = 1;
      s.read_text_u8(v);
      return v;
    }
    case text_kind::u16: {
      uint16_t v = 1;
      s.read_text_u16(v);
      return v;
    }
    case text_kind::u32: {
      uint32_t v = 1;
      s.read_text_u32(v);
      return v;
    }
    case text_kind::s16: {
      int16_t v = 1;
      s.read_text_s16(v);
      return v;
    }
    case text_kind::s32: {
      int32_t v = 1;
      s.read_text_s32(v);
      return v;
    }
    case text_kind::f: {
      float v = 1;
      s.read_text_float(v);
      return v;
    }
  }
  return -1;
}

// No case sets failed(), not even the ones with no number. A number that is absent where bytes
// remain is not a failure; only reading past the end is (see the next test).
TEST(MemStreamText, ReadsBaseZeroAndStopsWhereTheNumberEnds) {
  for (const text_read_case& c : k_text_reads) {
    SCOPED_TRACE(c.input);
    s_mem_stream s;
    s.attach(c.input, std::strlen(c.input), false);
    EXPECT_EQ(read_as(s, c.kind), c.expected);
    EXPECT_EQ(s.position(), c.expected_position);
    EXPECT_FALSE(s.failed());
  }
}

TEST(MemStreamText, ParsesOnlyUpToTheEndOfTheBuffer) {
  const char bytes[] = "1234";
  s_mem_stream s;
  // Only 3 of the 4 digits are attached, so the parse must not see the '4' that lies beyond the
  // attached length.
  s.attach(bytes, 3, false);
  uint32_t v = 0;
  EXPECT_TRUE(s.read_text_u32(v));
  EXPECT_EQ(v, 123u);
  EXPECT_EQ(s.position(), 3u);
  // At position 3 of 3, nothing is left. The read fails, zeroes v and sets failed().
  EXPECT_FALSE(s.read_text_u32(v));  // nothing left to read
  EXPECT_EQ(v, 0u);
  EXPECT_TRUE(s.failed());
}

TEST(MemStreamText, WrittenTextReadsBack) {
  s_mem_stream s(4, true);
  s.write_text_s32(-17);
  s.write_u8(',');
  s.write_text_float(3.25f);
  s.write_u8(',');
  s.write_text_u16(65535);
  s_mem_stream r;
  // The reader uses s's memory directly, so s must outlive r.
  r.attach(s.buffer(), s.position(), false);
  int32_t a = 0;
  float b = 0;
  uint16_t c = 0;
  uint8_t comma = 0;
  r.read_text_s32(a);
  r.read_u8(comma);
  r.read_text_float(b);
  r.read_u8(comma);
  r.read_text_u16(c);
  EXPECT_EQ(a, -17);
  // 3.25 is exact in a float, so the written "3.250000" reads back with no rounding.
  EXPECT_EQ(b, 3.25f);
  EXPECT_EQ(c, 65535);
  EXPECT_EQ(r.position(), s.position());
  EXPECT_FALSE(r.failed());
}

// [bounds]

struct short_read_case {
  const char* name;
  size_t available;
  bool (*read)(s_mem_stream&);  // true when the read reported success and a zero result
};

// Each case attaches fewer bytes than its read needs. The read must fail, zero its output and
// leave the position at 0.
const short_read_case k_short_reads[] = {
    {"u8 of nothing", 0, [](s_mem_stream& s) { uint8_t v = 9; return s.read_u8(v) || v != 0; }},
    {"u16 of 1 byte", 1, [](s_mem_stream& s) { uint16_t v = 9; return s.read_u16(v) || v != 0; }},
    {"u32 of 3 bytes", 3, [](s_mem_stream& s) { uint32_t v = 9; return s.read_u32(v) || v != 0; }},
    {"5 bytes of 4", 4,
     [](s_mem_stream& s) {
       // The 9s would show any byte that the failed read left untouched instead of zeroing.
       unsigned char dst[5] = {9, 9, 9, 9, 9};
       return s.read_bytes(dst, 5) || dst[0] != 0 || dst[4] != 0;
     }},
    {"cstr without 0 byte", 3, [](s_mem_stream& s) { return *s.read_cstr() != '\0'; }},
    {"string length of 4 bytes", 3,
     [](s_mem_stream& s) {
       // With 3 bytes, even the 4-byte length prefix does not fit.
       std::string v = "old";
       return s.read_string(v) || !v.empty();
     }},
    {"text of nothing", 0, [](s_mem_stream& s) { int32_t v = 9; return s.read_text_s32(v) || v != 0; }},
};

TEST(MemStreamBounds, ShortReadsFailWithZeroAndKeepThePosition) {
  // None of these bytes is 0, so a C-string read over them never finds an end.
  const unsigned char bytes[] = {'a', 'b', 'c', 'd'};
  for (const short_read_case& c : k_short_reads) {
    SCOPED_TRACE(c.name);
    s_mem_stream s;
    s.attach(bytes, c.available, false);
    EXPECT_FALSE(c.read(s));
    EXPECT_TRUE(s.failed());
    EXPECT_EQ(s.position(), 0u);
  }
}

TEST(MemStreamBounds, LyingStringLengthFailsWithoutAllocating) {
  // The length 0xFFFFFFFF claims about 4 billion bytes, while only 1 byte follows.
  const unsigned char huge[] = {0xFF, 0xFF, 0xFF, 0xFF, 'a'};
  // The length 2 is one more than the single byte after the prefix.
  const unsigned char one_short[] = {0x02, 0x00, 0x00, 0x00, 'a'};
  for (const auto* bytes : {huge, one_short}) {
    s_mem_stream s;
    s.attach(bytes, 5, false);
    std::string v = "old";
    EXPECT_FALSE(s.read_string(v));
    EXPECT_EQ(v, "");
    EXPECT_TRUE(s.failed());
    EXPECT_EQ(s.position(), 0u);
  }
}

// The first read_u32 takes all 4 bytes, and the second fails. After seek(0), every read kind must
// still fail, zero its output and keep the position, even though valid data sits at 0.
TEST(MemStreamBounds, FailureIsStickyForEveryRead) {
  const char bytes[] = "7\0\x01\x02";  // a text number, a terminated string, binary bytes
  s_mem_stream s;
  s.attach(bytes, 4, false);
  uint32_t wide = 0;
  ASSERT_FALSE(s.read_u32(wide) && s.read_u32(wide));
  ASSERT_TRUE(s.failed());
  s.seek(0);
  uint8_t u8 = 9;
  uint32_t text = 9;
  std::string str = "old";
  unsigned char raw = 9;
  EXPECT_FALSE(s.read_text_u32(text));
  EXPECT_EQ(text, 0u);
  EXPECT_STREQ(s.read_cstr(), "");
  EXPECT_FALSE(s.read_u8(u8));
  EXPECT_EQ(u8, 0);
  EXPECT_FALSE(s.read_bytes(&raw, 1));
  EXPECT_EQ(raw, 0);
  EXPECT_FALSE(s.read_string(str));
  EXPECT_EQ(str, "");
  EXPECT_EQ(s.position(), 0u);
}

// Each write needs one more byte than the 6-byte buffer has left. It must change no byte, which
// rules out half writes, such as a string length without its data or digits without their 0 byte.
TEST(MemStreamBounds, FixedStreamRefusesWritesThatDoNotFit) {
  struct fixed_case {
    const char* name;
    size_t filled;  // of the 6 bytes, before the write that must be refused
    bool (*write)(s_mem_stream&);
  };
  const fixed_case cases[] = {
      {"u8", 6, [](s_mem_stream& s) { return s.write_u8(1); }},
      {"u16", 5, [](s_mem_stream& s) { return s.write_u16(1); }},
      {"u32", 3, [](s_mem_stream& s) { return s.write_u32(1); }},
      {"cstr", 4, [](s_mem_stream& s) { return s.write_cstr("ab"); }},
      {"string whose length fits", 2, [](s_mem_stream& s) { return s.write_string("a"); }},
      {"text without room for its 0 byte", 4, [](s_mem_stream& s) { return s.write_text_u32(12); }},
      {"bytes", 4, [](s_mem_stream& s) { return s.write_bytes("abc", 3) == 7; }},
  };
  for (const fixed_case& c : cases) {
    SCOPED_TRACE(c.name);
    s_mem_stream s(6, false);
    // Filling all 6 bytes with no 0 byte requested is allowed, so failed() stays false.
    s.write_bytes("xxxxxx", c.filled);
    ASSERT_FALSE(s.failed());
    EXPECT_FALSE(c.write(s));
    EXPECT_TRUE(s.failed());
    EXPECT_EQ(s.position(), c.filled);
    EXPECT_EQ(s.capacity(), 6u);
    const std::string nothing_written = std::string(c.filled, 'x') + std::string(6 - c.filled, '\0');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.buffer()), 6), nothing_written);
  }
}

// With position 1, 1 + SIZE_MAX wraps to 0 in size_t, and SIZE_MAX - 3 + 1 times 3 overflows. The
// source is only 4 bytes long, so the write must be refused before any copy. The returned position
// stays 1.
TEST(MemStreamBounds, HugeWritesAreRefused) {
  const char small[4] = {};
  for (size_t n : {std::numeric_limits<size_t>::max(), std::numeric_limits<size_t>::max() - 3,
                   s_mem_stream::k_max_capacity}) {
    s_mem_stream s(16, true);
    s.write_u8(1);
    EXPECT_EQ(s.write_bytes(small, n), 1u);
    EXPECT_TRUE(s.failed());
    EXPECT_EQ(s.capacity(), 16u);
  }
}

TEST(MemStreamBounds, SeekStaysInsideTheBuffer) {
  s_mem_stream s(8, false);
  // The limit for seek is the buffer capacity, not the written length, so seeking to 8 in an empty
  // 8-byte stream succeeds.
  EXPECT_TRUE(s.seek(8));
  EXPECT_EQ(s.position(), 8u);
  EXPECT_FALSE(s.seek(9));
  EXPECT_EQ(s.position(), 8u);
  EXPECT_TRUE(s.failed());
}

// [attach]

TEST(MemStreamAttach, ReadsInPlaceAndNeverWritesIntoTheMemory) {
  unsigned char memory[] = {1, 2, 3, 4};
  s_mem_stream fixed(8, false);
  // attach replaces the stream's own 8-byte buffer with the caller's 4 bytes.
  fixed.attach(memory, sizeof memory, false);
  EXPECT_EQ(fixed.buffer(), memory);
  EXPECT_FALSE(fixed.write_u8(9));
  EXPECT_TRUE(fixed.failed());
  EXPECT_EQ(memory[0], 1);

  fixed.attach(memory, sizeof memory, false);  // a new buffer clears the failure
  EXPECT_FALSE(fixed.failed());
  uint32_t v = 0;
  EXPECT_TRUE(fixed.read_u32(v));
  // The bytes 01 02 03 04 read little-endian give 0x04030201.
  EXPECT_EQ(v, 0x04030201u);

  s_mem_stream growable;
  growable.attach(memory, sizeof memory, true);
  growable.seek(2);
  // Position 2 + 2 bytes = 4 reaches the capacity of 4. The stream therefore grows into a new
  // buffer, and the caller's bytes stay untouched.
  EXPECT_TRUE(growable.write_u16(0x0909));
  EXPECT_NE(growable.buffer(), memory);
  EXPECT_EQ(std::memcmp(growable.buffer(), "\x01\x02\x09\x09", 4), 0);
  EXPECT_EQ(std::memcmp(memory, "\x01\x02\x03\x04", 4), 0);
}

}  // namespace
