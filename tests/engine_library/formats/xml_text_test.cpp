// The XML reader's one-pass decoding against the platform's conversion, which
// it must match byte for byte: UTF-8 sequences good and bad and windows-1251
// bytes, each placed at every offset across the 16- and 64-byte blocks the
// decoder reads, long texts that outgrow the first buffer, and mixed buffers.
#include "engine_library/formats/xml_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/code_page.h"

namespace {

std::string decoded(unsigned code_page, std::string_view bytes) {
  s_xml_text text;
  text.decode(code_page, bytes);
  // The scanning loops rely on the zero bytes after the text.
  for (size_t i = 0; i < s_xml_text::k_padding; ++i) {
    EXPECT_EQ(text.data()[text.size() + i], '\0') << "padding byte " << i;
  }
  return std::string(text.view());
}

struct piece {
  const char* what;
  unsigned code_page;
  std::string_view bytes;
};

const piece k_pieces[] = {
    {"two-byte form", platform::cp_utf8, "\xD0\x9F"},
    {"three-byte form", platform::cp_utf8, "\xE2\x82\xAC"},
    {"four-byte form", platform::cp_utf8, "\xF0\x9F\x98\x80"},
    {"overlong two bytes", platform::cp_utf8, "\xC0\xAF"},
    {"overlong three bytes", platform::cp_utf8, "\xE0\x80\xAF"},
    {"encoded surrogate", platform::cp_utf8, "\xED\xA0\x80"},
    {"above U+10FFFF", platform::cp_utf8, "\xF4\x90\x80\x80"},
    {"lead byte F5", platform::cp_utf8, "\xF5\x80\x80\x80"},
    {"lone continuation", platform::cp_utf8, "\x80"},
    {"two-byte lead alone", platform::cp_utf8, "\xD0"},
    {"cut three-byte form", platform::cp_utf8, "\xE2\x82"},
    {"cut four-byte form", platform::cp_utf8, "\xF0\x9F\x98"},
    {"Cyrillic", platform::cp_windows_1251, "\xCF\xF0\xE8\xE2\xE5\xF2"},
    {"three-byte forms and the unmapped 0x98", platform::cp_windows_1251, "\x82\x88\x98\xB9"},
};

TEST(XmlText, MatchesThePlatformWhereverAPieceFallsInTheBlocks) {
  for (const piece& p : k_pieces) {
    for (size_t before = 0; before < 140; ++before) {
      // With nothing after it a cut sequence meets the end of the text.
      for (size_t after : {size_t{0}, size_t{1}, size_t{70}}) {
        const std::string bytes = std::string(before, 'a') + std::string(p.bytes) + std::string(after, '<');
        ASSERT_EQ(decoded(p.code_page, bytes), platform::code_page_to_utf8(p.code_page, bytes))
            << p.what << " after " << before << " bytes, before " << after;
      }
    }
  }
}

TEST(XmlText, LongWindows1251TextsOutgrowTheFirstBuffer) {
  // Cyrillic doubles in UTF-8, 0x88 (the euro sign) triples.
  for (uint8_t byte : {uint8_t{0xCF}, uint8_t{0x88}}) {
    for (size_t size : {size_t{63}, size_t{64}, size_t{1000}, size_t{100000}}) {
      const std::string bytes(size, static_cast<char>(byte));
      ASSERT_EQ(decoded(platform::cp_windows_1251, bytes), platform::code_page_to_utf8(platform::cp_windows_1251, bytes))
          << "byte " << int{byte} << ", " << size << " bytes";
    }
  }
}

TEST(XmlText, MixedBuffersMatchThePlatform) {
  // Mostly ASCII with runs of high bytes, as data files are; a fixed seed.
  uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  for (int round = 0; round < 400; ++round) {
    std::string bytes;
    const size_t size = next() % 300 + 1;
    while (bytes.size() < size) {
      const uint32_t r = next();
      if (r % 4 != 0) {
        bytes += static_cast<char>('a' + r % 26);
      } else if (r % 3 == 0) {
        bytes += "\xD0\x9F\xD1\x80";  // well-formed in UTF-8
      } else {
        bytes += static_cast<char>(0x80 + (r >> 4) % 128);  // any high byte
      }
    }
    for (unsigned code_page : {platform::cp_utf8, platform::cp_windows_1251}) {
      ASSERT_EQ(decoded(code_page, bytes), platform::code_page_to_utf8(code_page, bytes))
          << "round " << round << ", code page " << code_page;
    }
  }
}

TEST(XmlText, OtherCodePagesGoThroughThePlatformAndEndAtTheirFirstZero) {
  // UTF-7 spells a 0 as "+AAA-".
  EXPECT_EQ(decoded(platform::cp_utf7, "ab+AAA-cd"), "ab");
  EXPECT_EQ(decoded(platform::cp_windows_1252, "\x80"), "\xE2\x82\xAC");
  EXPECT_EQ(decoded(platform::cp_utf8, ""), "");
}

}  // namespace
