// INI reader: the section / key / value scan over fixture texts, the result
// codes, the length rule, the char-array overload's terminator, the inverted
// int and float readers, and when the one cached file is read again.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <ostream>
#include <string>

#include "engine_library/formats/ini_reader.h"
#include "tests/support/hostile_numbers.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

// The reader keeps one file cached by name, so it is emptied before and after each test and no
// test starts with another's file loaded.
class IniReader : public testing::Test {
 protected:
  void SetUp() override { ini_clear_cache(); }
  void TearDown() override { ini_clear_cache(); }

  // Writes the text into the temporary folder and returns the full path to pass to the reader.
  std::string write(const std::string& name, const std::string& text) { return m_dir.write(name, text); }

  velmora_test::temp_dir m_dir;
};

// code is what ini_scan_text returns: 0 found, 1 no matching section header, 2 key absent from
// that section or value longer than size; size is the longest value accepted.
struct scan_case {
  const char* label;
  const char* text;
  const char* section;
  const char* key;
  int size;
  int code;
  const char* value;  // expected when code is 0
};

// The key must match the whole text before the first "=", blanks included. Blanks before a value
// are skipped even across line ends, trailing ones are kept, and a value ends at CR, LF or the end
// of the text. Only the first header of a name is searched, and a "[" anywhere ends it. Size is
// inclusive: "abcde" fits 5 but not 4.
const scan_case k_scan_cases[] = {
    {"found", "[main]\r\nlanguage=russian\r\n", "main", "language", 64, 0, "russian"},
    {"key prefix is not the key", "[main]\r\nlanguage=russian\r\n", "main", "lang", 64, 2, ""},
    {"no such section", "[main]\r\nlanguage=russian\r\n", "other", "language", 64, 1, ""},
    {"trailing blanks kept, leading lost", "[s]\r\nk=   ab \t \r\n", "s", "k", 64, 0, "ab \t "},
    {"blank before = is part of the key", "[s]\r\nkey = value\r\n", "s", "key", 64, 2, ""},
    {"blank before = matched exactly", "[s]\r\nkey = value\r\n", "s", "key ", 64, 0, "value"},
    {"key behind the next header", "[a]\r\nx=1\r\n[b]\r\nk=2\r\n", "a", "k", 64, 2, ""},
    {"key in the later section", "[a]\r\nx=1\r\n[b]\r\nk=2\r\n", "b", "k", 64, 0, "2"},
    {"first header of the name wins", "[s]\r\nx=1\r\n[s]\r\nk=2\r\n", "s", "k", 64, 2, ""},
    {"a=b=c finds b", "[s]\r\na=b=c\r\n", "s", "b", 64, 0, "c"},
    {"a=b=c finds a", "[s]\r\na=b=c\r\n", "s", "a", 64, 0, "b=c"},
    {"value on a following line", "[s]\r\nk=\r\n\r\n  next line \r\nz=1\r\n", "s", "k", 64, 0, "next line "},
    {"blank inside the brackets", "[ main]\r\nk=v\r\n", "main", "k", 64, 1, ""},
    {"indented key, LF line ends", "[s]\n \t k=v\n", "s", "k", 64, 0, "v"},
    {"value ends at the text's end", "[s]\nk=last", "s", "k", 64, 0, "last"},
    {"value ends at a lone CR", "[s]\nk=one\rtwo", "s", "k", 64, 0, "one"},
    {"[ inside a value ends the section", "[s]\nx=[y]\nk=1\n", "s", "k", 64, 2, ""},
    {"value of exactly size characters", "[s]\nk=abcde\n", "s", "k", 5, 0, "abcde"},
    {"value longer than size", "[s]\nk=abcde\n", "s", "k", 4, 2, ""},
    {"empty value at the end", "[s]\nk=  \r\n", "s", "k", 0, 0, ""},
    {"header without its ]", "[s\nk=v\n", "s", "k", 64, 1, ""},
};

// Makes a failing case print as its label instead of the struct's raw bytes.
void PrintTo(const scan_case& c, std::ostream* os) { *os << c.label; }

class IniScan : public testing::TestWithParam<scan_case> {};

TEST_P(IniScan, GivesTheCodeAndValue) {
  const scan_case& c = GetParam();
  // Starting from "untouched" shows that the output is written only when the code is 0.
  std::string value = "untouched";
  EXPECT_EQ(ini_scan_text(c.text, c.section, c.key, &value, c.size), c.code);
  EXPECT_EQ(value, c.code == 0 ? c.value : "untouched");
}

// Test names may hold only letters, digits and "_", so every other character becomes "_": "a=b=c
// finds b" becomes "a_b_c_finds_b".
INSTANTIATE_TEST_SUITE_P(IniText, IniScan, testing::ValuesIn(k_scan_cases), [](const auto& info) {
  std::string name;
  for (const char* p = info.param.label; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

// A missing file and an empty file both give 3, leave the output alone and log nothing.
TEST_F(IniReader, ReadsAFileAndGives3ForAMissingOrEmptyOneWithoutLogging) {
  std::string path = write("language.ini", "[main]\r\nlanguage=russian\r\n");
  std::string empty = write("empty.ini", "");
  velmora_test::log_capture log;

  std::string value;
  EXPECT_EQ(ini_read_string(path.c_str(), "main", "language", &value, 63), 0);
  EXPECT_EQ(value, "russian");
  value = "kept";
  EXPECT_EQ(ini_read_string((m_dir.path() / "missing.ini").c_str(), "main", "language", &value, 63), 3);
  EXPECT_EQ(ini_read_string(empty.c_str(), "main", "language", &value, 63), 3);
  EXPECT_EQ(value, "kept");
  EXPECT_TRUE(log.lines().empty());
}

// Only one file is cached, keyed by its name, so a query for another name reads that file; a query
// for the same name gets the cached text.
TEST_F(IniReader, ReadsAgainWhenTheNameChangesOrTheCacheIsEmpty) {
  std::string first = write("first.ini", "[s]\nk=one\n");
  std::string second = write("second.ini", "[s]\nk=two\n");
  std::string value;

  ASSERT_EQ(ini_read_string(first.c_str(), "s", "k", &value, 10), 0);
  EXPECT_EQ(value, "one");
  ASSERT_EQ(ini_read_string(second.c_str(), "s", "k", &value, 10), 0);
  EXPECT_EQ(value, "two");

  // Same name: the cached copy answers, even though the file changed.
  write("second.ini", "[s]\nk=changed\n");
  ASSERT_EQ(ini_read_string(second.c_str(), "s", "k", &value, 10), 0);
  EXPECT_EQ(value, "two");

  // A failed read empties the cache; the next query loads its file afresh.
  std::string later = (m_dir.path() / "later.ini").string();
  // later.ini does not exist yet, so this read fails and empties the cache; once the file is
  // written, the same name is read from disk.
  EXPECT_EQ(ini_read_string(later.c_str(), "s", "k", &value, 10), 3);
  write("later.ini", "[s]\nk=three\n");
  ASSERT_EQ(ini_read_string(later.c_str(), "s", "k", &value, 10), 0);
  EXPECT_EQ(value, "three");

  // Emptying the cache by hand makes the next query read second.ini again, which now holds
  // "changed".
  ini_clear_cache();
  ASSERT_EQ(ini_read_string(second.c_str(), "s", "k", &value, 10), 0);
  EXPECT_EQ(value, "changed");
}

// The overload takes its limit from the array, 6 bytes here, leaving room for at most 5 characters
// and a terminator; filling with 'x' first shows exactly which bytes the reader wrote.
TEST_F(IniReader, CharArrayIsAlwaysTerminated) {
  std::string path = write("a.ini", "[s]\nfive=abcde\nsix=abcdef\ntwo=ab\n");
  char buffer[6];

  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(ini_read_string(path.c_str(), "s", "five", buffer), 0);
  EXPECT_STREQ(buffer, "abcde");

  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(ini_read_string(path.c_str(), "s", "six", buffer), 2);
  // A value one character too long gives code 2 with every byte zeroed, not a cut-off "abcde".
  EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, '\0'));

  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(ini_read_string(path.c_str(), "s", "two", buffer), 0);
  // Every byte past the value is zeroed, not only the one after it.
  EXPECT_EQ(std::string(buffer, sizeof buffer), std::string("ab\0\0\0\0", 6));

  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(ini_read_string(path.c_str(), "nowhere", "two", buffer), 1);
  EXPECT_EQ(buffer[0], '\0');
}

struct number_case {
  const char* value_line;
  bool fails;
  int int_value;      // expected from ini_read_int when it succeeds
  float float_value;  // expected from ini_read_float when it succeeds
};

// These readers return true on failure and leave the output as it was. A value of up to 10
// characters is read, 11 fails. Text that is not a number reads as 0 and counts as a success, and
// the int reader gives 0 for "0.25".
TEST_F(IniReader, IntAndFloatReturnTrueOnFailureAndKeepTheirOutput) {
  const number_case cases[] = {
      {"n=42", false, 42, 42.0f},
      {"n=  -7 ", false, -7, -7.0f},
      {"n=0.25", false, 0, 0.25f},
      {"n=1234567890", false, 1234567890, 1234567890.0f},  // 10 characters: still read
      {"n=12345678901", true, 0, 0.0f},                    // 11 characters: fails
      {"n=abc", false, 0, 0.0f},                           // not a number: 0, as atoi
      {"other=1", true, 0, 0.0f},                          // no key n
  };
  for (const number_case& c : cases) {
    SCOPED_TRACE(c.value_line);
    // Each case rewrites the same n.ini, and the cache would otherwise answer with the first
    // case's text.
    ini_clear_cache();
    std::string path = write("n.ini", std::string("[s]\r\n") + c.value_line + "\r\n");
    int i = 555;
    float f = 5.5f;
    EXPECT_EQ(ini_read_int(path.c_str(), "s", "n", &i), c.fails);
    EXPECT_EQ(ini_read_float(path.c_str(), "s", "n", &f), c.fails);
    EXPECT_EQ(i, c.fails ? 555 : c.int_value);
    EXPECT_FLOAT_EQ(f, c.fails ? 5.5f : c.float_value);
  }
  int i = 555;
  // A missing file is another failure: true, output kept.
  EXPECT_TRUE(ini_read_int((m_dir.path() / "none.ini").c_str(), "s", "n", &i));
  EXPECT_EQ(i, 555);
}

// A float value that is not a number, or is infinite, fails like a missing
// key, with one line naming the file, section and key.
TEST_F(IniReader, FloatsThatAreNotFiniteFailWithOneLine) {
  for (const char* text : velmora_test::k_hostile_numbers) {
    SCOPED_TRACE(text);
    // Same reason as above: every value is written to the same hook.ini.
    ini_clear_cache();
    const std::string path = write("hook.ini", std::string("[hand]\r\nspeed=") + text + "\r\nmass=2\r\n");
    velmora_test::log_capture log;
    float value = 5.5f;
    EXPECT_TRUE(ini_read_float(path.c_str(), "hand", "speed", &value));
    EXPECT_EQ(value, 5.5f);
    // The same cached file still answers another key, and that success adds no log line, so the
    // count stays at one.
    EXPECT_FALSE(ini_read_float(path.c_str(), "hand", "mass", &value));
    EXPECT_EQ(value, 2.0f);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(path + ": [hand] speed="), std::string::npos) << log.lines()[0];
  }
}

}  // namespace
