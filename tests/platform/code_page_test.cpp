// Code-page conversion: the declared-name table, the built-in windows-1251 and
// UTF-8 paths (checked against hand-written charts and against glibc iconv as a
// reference), code pages that go through iconv, and the UTF-16 helpers.
#include "platform/code_page.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace {

using namespace platform;

// U+FFFD encoded in UTF-8; each decoder here writes one of these for each part of the input it
// cannot decode.
const std::string k_fffd = "\xEF\xBF\xBD";

// [names]

TEST(CodePage, DeclaredNamesIgnoreAsciiCaseAndUnknownNamesGiveZero) {
  struct row {
    const char* name;
    unsigned expected;
  };
  // Names match exactly apart from ASCII case. Near-misses such as "utf8", a trailing space,
  // "shift-jis" or a truncated "windows-125" give 0, as do real charset names with no entry here
  // such as "koi8-r".
  const row rows[] = {
      {"utf-8", 65001},        {"UTF-8", 65001},        {"utf-7", 65000},        {"windows-1250", 1250},
      {"Windows-1251", 1251},  {"WINDOWS-1252", 1252},  {"windows-1253", 1253},  {"windows-1254", 1254},
      {"Shift_JIS", 932},      {"csISO2022JP", 50221},  {"csiso2022jp", 50221},  {"ISO-2022-KR", 50225},
      {"", 0},                 {"utf8", 0},             {"utf-8 ", 0},           {"windows-1255", 0},
      {"koi8-r", 0},           {"shift-jis", 0},        {"iso-2022-jp", 0},      {"windows-125", 0},
  };
  // The name is quoted in the failure message so that the empty name and the space-padded name can
  // be told apart.
  for (const row& r : rows) EXPECT_EQ(code_page_from_name(r.name), r.expected) << '"' << r.name << '"';
}

// [windows-1251]

TEST(CodePage, Windows1251DecodesCyrillicAndPunctuationAndMarksTheUndefinedByte) {
  struct row {
    std::string bytes;
    std::string utf8;
  };
  // 0x98 is the one byte the table leaves undefined, so it becomes a single U+FFFD and its
  // neighbours are kept.
  const row rows[] = {
      {"plain ascii 0-9", "plain ascii 0-9"},
      {"\xCF\xF0\xE8\xE2\xE5\xF2", "Привет"},
      {"\xC0\xDF\xE0\xFF", "АЯая"},
      {"\xA8\xB8", "Ёё"},
      {"\x88 \xB9 \x85 \x96", "€ № … –"},
      {"\xA5\xB4\xAA\xBA\xAF\xBF\xB2\xB3", "ҐґЄєЇїІі"},
      {"a\x98z", "a" + k_fffd + "z"},
  };
  for (const row& r : rows) {
    EXPECT_EQ(code_page_to_utf8(cp_windows_1251, r.bytes), r.utf8) << r.utf8;
    // The wide decoder must agree with the UTF-8 decoder, so the expected text is converted to
    // UTF-16 before comparing.
    EXPECT_EQ(multi_byte_to_wide(cp_windows_1251, r.bytes), utf8_to_utf16(r.utf8)) << r.utf8;
  }
}

// glibc's CP1251 is the reference chart for every byte; it has no character for 0x98.
TEST(CodePage, Windows1251TableAgreesWithIconvForEveryByte) {
  iconv_t cd = iconv_open("UTF-8", "CP1251");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  // Starts at 1, so byte 0 is never compared. Each other byte is converted on its own, and a byte
  // iconv refuses is expected to come out as one U+FFFD.
  for (int b = 1; b < 256; ++b) {
    char in[1] = {static_cast<char>(b)};
    char out[8];
    char* ip = in;
    char* op = out;
    size_t il = 1, ol = sizeof out;
    // op has been moved past the bytes iconv wrote, so std::string(out, op) holds just that
    // output.
    std::string expected = iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) ? k_fffd
                                                                                    : std::string(out, op);
    EXPECT_EQ(code_page_to_utf8(cp_windows_1251, std::string(1, static_cast<char>(b))), expected) << "byte " << b;
  }
  iconv_close(cd);
}

TEST(CodePage, Windows1251EncodesItsCharactersAndReplacesOthersWithQuestionMarks) {
  EXPECT_EQ(wide_to_multi_byte(cp_windows_1251, utf8_to_utf16("Ёж € №")), "\xA8\xE6 \x88 \xB9");
  // One '?' per character: a surrogate pair is one character.
  EXPECT_EQ(wide_to_multi_byte(cp_windows_1251, utf8_to_utf16("a日😀b")), "a??b");
  // A lone low surrogate (0xDC00) also counts as one character, so it becomes one '?'.
  EXPECT_EQ(wide_to_multi_byte(cp_windows_1251, std::wstring{L'x', wchar_t(0xDC00), L'y'}), "x?y");

  std::string every_byte;
  // 0x98 decodes to U+FFFD, which is a replacement and not its own character, so only the other
  // 254 bytes are expected to survive a decode and re-encode.
  for (int b = 1; b < 256; ++b) {
    if (b != 0x98) every_byte += static_cast<char>(b);
  }
  EXPECT_EQ(wide_to_multi_byte(cp_windows_1251, multi_byte_to_wide(cp_windows_1251, every_byte)), every_byte);
}

// [UTF-8]

// One U+FFFD per maximal ill-formed part: a cut-off sequence is one, a byte that
// can begin nothing (or a sequence rejected at its second byte) one each.
TEST(CodePage, Utf8InputIsCopiedWhenValidAndRepairedWhenNot) {
  struct row {
    const char* what;
    std::string bytes;
    std::string expected;
  };
  const std::string f = k_fffd;
  // Worked example: E0 needs a second byte from A0 to BF, so the 80 in E0 80 AF rejects it at
  // once, and E0, 80 and AF become three parts with three U+FFFD. F0 9F 98 is a valid start cut
  // off by 'z', so it is one part. The last two rows place the bad byte after a long ASCII run and
  // right after eight ASCII bytes.
  const row rows[] = {
      {"ascii", "menu", "menu"},
      {"two, three and four bytes", "Ж日😀", "Ж日😀"},
      {"U+FFFD itself", f, f},
      {"U+10FFFF", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
      {"stray continuation", "a\x80z", "a" + f + "z"},
      {"overlong two-byte", "\xC0\xAF", f + f},
      {"overlong three-byte", "\xE0\x80\xAF", f + f + f},
      {"encoded surrogate", "\xED\xA0\x80", f + f + f},
      {"above U+10FFFF", "\xF4\x90\x80\x80", f + f + f + f},
      {"lead byte FF", "\xFF", f},
      {"cut off at the end", "ok\xE6\x97", "ok" + f},
      {"cut off before ascii", "\xF0\x9F\x98z", f + "z"},
      {"bad byte after a long ascii run", "0123456789abcdefg\x80xyz0123456789", "0123456789abcdefg" + f + "xyz0123456789"},
      {"bad byte at a word edge", "01234567\xC3", "01234567" + f},
  };
  for (const row& r : rows) {
    EXPECT_EQ(code_page_to_utf8(cp_utf8, r.bytes), r.expected) << r.what;
    // Going through UTF-16 and back must repair the input exactly as the direct decoder does.
    EXPECT_EQ(utf16_to_utf8(utf8_to_utf16(r.bytes)), r.expected) << r.what;
  }
}

TEST(CodePage, UnknownCodePageDecodesAsUtf8) {
  // 12345 is not a known code page, so the bytes fall back to UTF-8: D0 96 is Ж and the lone FF
  // becomes one U+FFFD.
  EXPECT_EQ(code_page_to_utf8(12345, "\xD0\x96\xFF"), "Ж" + k_fffd);
  // Code page 0 takes the same fallback on the wide path.
  EXPECT_EQ(multi_byte_to_wide(0, "\xD0\x96"), utf8_to_utf16("Ж"));
}

// [iconv code pages]

TEST(CodePage, IconvCodePagesDecodeAndMarkUndecodableBytes) {
  struct row {
    const char* what;
    unsigned code_page;
    std::string bytes;
    std::string utf8;
  };
  // These code pages are converted by iconv. 0x81 has no character in windows-1252, and a
  // Shift_JIS lead byte 0x82 with nothing after it is cut off; each of these gives one U+FFFD.
  const row rows[] = {
      {"1252 euro", cp_windows_1252, "\x80 5", "€ 5"},
      {"1252 undefined 0x81", cp_windows_1252, "a\x81z", "a" + k_fffd + "z"},
      {"1250", cp_windows_1250, "\x8A\xE8", "Šč"},
      {"1253", cp_windows_1253, "\xE1\xE2", "αβ"},
      {"1254", cp_windows_1254, "\xF0\xFE", "ğş"},
      {"Shift_JIS", cp_shift_jis, "\x82\xA0\x93\xFA\x96\x7B", "あ日本"},
      {"Shift_JIS half-width katakana", cp_shift_jis, "\xB1", "ｱ"},
      {"Shift_JIS cut off", cp_shift_jis, "a\x82", "a" + k_fffd},
      {"UTF-7", cp_utf7, "+BDAEMQ-!", "аб!"},
      {"ISO-2022-JP", cp_iso_2022_jp, "a\x1B$B$\"\x1B(Bz", "aあz"},
      {"ISO-2022-JP half-width katakana", cp_iso_2022_jp, "\x1B(I1\x1B(B", "ｱ"},
      {"ISO-2022-KR", cp_iso_2022_kr, "\x1B$)C\x0E\x30\x21\x0F", "가"},
  };
  for (const row& r : rows) {
    EXPECT_EQ(code_page_to_utf8(r.code_page, r.bytes), r.utf8) << r.what;
    EXPECT_EQ(multi_byte_to_wide(r.code_page, r.bytes), utf8_to_utf16(r.utf8)) << r.what;
  }
}

TEST(CodePage, IconvCodePagesEncodeAndReplaceMissingCharactersWithQuestionMarks) {
  struct row {
    unsigned code_page;
    std::string utf8;
    std::string bytes;
  };
  // A character the target cannot hold becomes one '?', and a surrogate pair counts as one
  // character, so the emoji in Shift_JIS gives a single '?'.
  const row rows[] = {
      {cp_windows_1252, "€ é", "\x80 \xE9"},
      {cp_windows_1252, "Жx", "?x"},
      {cp_shift_jis, "あ日", "\x82\xA0\x93\xFA"},
      {cp_shift_jis, "a😀b", "a?b"},
      // The '?' is written in ASCII mode, so the kanji designation is closed first.
      {cp_iso_2022_jp, "あé", "\x1B$B$\"\x1B(B?"},
  };
  for (const row& r : rows) EXPECT_EQ(wide_to_multi_byte(r.code_page, utf8_to_utf16(r.utf8)), r.bytes) << r.utf8;
}

// [UTF-16]

TEST(CodePage, SurrogatePairsCombineAndUnpairedSurrogatesAreReplaced) {
  // Worked example: 0x1F600 - 0x10000 = 0xF600. The high unit is 0xD800 + (0xF600 >> 10) = 0xD83D
  // and the low unit is 0xDC00 + (0xF600 & 0x3FF) = 0xDE00. U+10FFFF, the highest code point,
  // gives the highest pair, DBFF DFFF.
  EXPECT_EQ(utf8_to_utf16("😀"), (std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}));
  EXPECT_EQ(utf8_to_utf16("\xF4\x8F\xBF\xBF"), (std::wstring{wchar_t(0xDBFF), wchar_t(0xDFFF)}));
  EXPECT_EQ(utf16_to_utf8(std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}), "😀");

  struct row {
    std::wstring units;
    std::string utf8;
  };
  // Each unpaired unit gives one U+FFFD, and so does each unit of a pair in the wrong order. In
  // the last row the first D83D has no low unit after it and is replaced, while the second pairs
  // with DE00.
  const row rows[] = {
      {{wchar_t(0xD83D), L'a'}, k_fffd + "a"},
      {{L'a', wchar_t(0xDE00)}, "a" + k_fffd},
      {{wchar_t(0xD83D)}, k_fffd},
      {{wchar_t(0xDE00), wchar_t(0xD83D)}, k_fffd + k_fffd},
      {{wchar_t(0xD83D), wchar_t(0xD83D), wchar_t(0xDE00)}, k_fffd + "😀"},
  };
  for (const row& r : rows) {
    EXPECT_EQ(utf16_to_utf8(r.units), r.utf8);
    // The repaired output must itself be valid UTF-8, so decoding it again leaves it unchanged.
    EXPECT_EQ(code_page_to_utf8(cp_utf8, r.utf8), r.utf8);
  }
  // The code-page writer uses the default replacement character instead.
  EXPECT_EQ(wide_to_multi_byte(cp_utf8, std::wstring{L'a', wchar_t(0xD83D), L'b'}), "a?b");
}

TEST(CodePage, RoundTripsKeepText) {
  // Mixes one-, two-, three- and four-byte UTF-8 characters (ASCII, Cyrillic, CJK and the euro
  // sign, emoji), so every sequence length goes through both round trips.
  const std::string text = "New game / Новая игра / 日本語 / 😀 / €";
  EXPECT_EQ(utf16_to_utf8(utf8_to_utf16(text)), text);
  EXPECT_EQ(wide_to_multi_byte(cp_utf8, multi_byte_to_wide(cp_utf8, text)), text);
  const std::string japanese = "メニュー 日本語";
  // Uses only characters Shift_JIS can hold, so encoding and then decoding must give the text back
  // unchanged.
  std::string sjis = wide_to_multi_byte(cp_shift_jis, utf8_to_utf16(japanese));
  EXPECT_EQ(code_page_to_utf8(cp_shift_jis, sjis), japanese);
  // The ISO-2022-JP bytes switch character sets around the kanji, and decoding must undo those
  // switches exactly.
  std::string jis = wide_to_multi_byte(cp_iso_2022_jp, utf8_to_utf16("日本語"));
  EXPECT_EQ(code_page_to_utf8(cp_iso_2022_jp, jis), "日本語");
}

}  // namespace
