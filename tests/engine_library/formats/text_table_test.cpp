// Text table: texts.txt records read from UTF-16LE bytes built here, where the
// reading stops (and the one log line it leaves), the byte-order mark check,
// line-break escapes, key narrowing, and get_text through the application's table.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>

#include "engine_library/formats/text_table.h"
#include "testkit/utf16_bytes.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using velmora_test::utf16le;

std::wstring wide(std::u16string_view units) { return std::wstring(units.begin(), units.end()); }

bool load(s_text_table* table, const std::string& bytes) {
  return table->load_from_memory(bytes.data(), bytes.size(), "texts.txt");
}

std::wstring text_of(const s_text_table& table, const char* key) {
  const wchar_t* text = table.find(key);
  return text ? std::wstring(text) : std::wstring(L"(absent)");
}

TEST(TextTable, FirstRecordOfAKeyWinsAndEmptyTextsAreSkipped) {
  s_text_table table;
  velmora_test::log_capture log;
  ASSERT_TRUE(load(&table, utf16le(u"a\tfirst\r\na\tsecond\r\nb\t\r\nb\tlater\r\nc\tx\ty\r\n")));
  EXPECT_EQ(text_of(table, "a"), L"first");
  EXPECT_EQ(text_of(table, "b"), L"later");
  EXPECT_EQ(text_of(table, "c"), L"x\ty");  // only the first TAB separates
  EXPECT_EQ(table.find("missing"), nullptr);
  EXPECT_EQ(table.size(), 3u);
  EXPECT_TRUE(log.lines().empty());
}

TEST(TextTable, BadRecordStopsTheReadingWithOneLogLine) {
  struct stop_case {
    const char* label;
    std::string bytes;
    const char* read_key;
    size_t records;
    const char* log_text;
  };
  const stop_case cases[] = {
      {"last record without CR LF", utf16le(u"k\tv\r\nlast\tx"), "k", 1, "texts.txt: line 2: "},
      // The record without its TAB must not take the next line into its key.
      {"record without TAB", utf16le(u"a\tx\r\nnotab\r\nc\ty\r\n"), "a", 1, "texts.txt: line 2: "},
      {"lone LF after the last record", utf16le(u"a\tx\r\n\n"), "a", 1, "texts.txt: line 2: "},
      {"CR cut in half by an odd length", utf16le(u"a\tx\r\nb\ty").append("\x0D", 1), "a", 1,
       "texts.txt: line 2: "},
  };
  for (const stop_case& c : cases) {
    SCOPED_TRACE(c.label);
    s_text_table table;
    velmora_test::log_capture log;
    ASSERT_TRUE(load(&table, c.bytes));
    EXPECT_NE(table.find(c.read_key), nullptr);
    EXPECT_EQ(table.size(), c.records);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(c.log_text), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("reading stopped"), std::string::npos) << log.lines()[0];
    EXPECT_EQ(log.lines()[0].rfind("TEXT: ", 0), 0u) << log.lines()[0];
  }
}

TEST(TextTable, RecordEndsAndOddLengths) {
  s_text_table table;
  velmora_test::log_capture log;
  // An odd trailing byte is ignored; a CR that is the last unit still ends its record.
  ASSERT_TRUE(load(&table, utf16le(u"a\tx\r\nb\ty\r").append("A", 1)));
  EXPECT_EQ(text_of(table, "a"), L"x");
  EXPECT_EQ(text_of(table, "b"), L"y");
  EXPECT_TRUE(log.lines().empty());

  // Only the mark: a valid, empty table.
  ASSERT_TRUE(load(&table, utf16le(u"")));
  EXPECT_EQ(table.size(), 0u);
}

TEST(TextTable, WithoutTheByteOrderMarkTheTableIsUnchanged) {
  s_text_table table;
  ASSERT_TRUE(load(&table, utf16le(u"kept\tyes\r\n")));
  velmora_test::temp_dir dir;
  velmora_test::log_capture log;

  struct bad_case {
    const char* label;
    std::string bytes;
  };
  const bad_case cases[] = {
      {"no mark", utf16le(u"k\tv\r\n", false)},
      {"big-endian mark", std::string("\xFE\xFF\0k\0\t\0v\0\r\0\n", 12)},
      {"one byte", std::string("\xFF", 1)},
      {"empty", std::string()},
  };
  for (const bad_case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_FALSE(load(&table, c.bytes));
    EXPECT_EQ(text_of(table, "kept"), L"yes");
    EXPECT_EQ(table.size(), 1u);
  }
  EXPECT_FALSE(table.load((dir.path() / "missing.txt").c_str()));
  EXPECT_FALSE(table.load(dir.write("empty.txt", "").c_str()));
  EXPECT_EQ(text_of(table, "kept"), L"yes");
}

TEST(TextTable, LoadReplacesTheTableFromAFile) {
  velmora_test::temp_dir dir;
  std::string path = dir.write("texts.txt", utf16le(u"title\tGame\r\nok\tOK\r\n"));
  s_text_table table;
  ASSERT_TRUE(load(&table, utf16le(u"old\tgone\r\n")));
  ASSERT_TRUE(table.load(path.c_str()));
  EXPECT_EQ(text_of(table, "title"), L"Game");
  EXPECT_EQ(table.text("ok"), L"OK");
  EXPECT_EQ(table.find("old"), nullptr);
  EXPECT_TRUE(table.text("old").empty());
}

TEST(TextTable, KeepsNonAsciiTextAsUtf16UnitsAndNarrowsKeys) {
  s_text_table table;
  // Привет, and a key whose units carry high bytes: U+0141 U+0462 narrow to "Ab".
  ASSERT_TRUE(load(&table, utf16le(u"hello\t\u041F\u0440\u0438\u0432\u0435\u0442\r\n\u0141\u0462\tnarrowed\r\n")));
  EXPECT_EQ(text_of(table, "hello"), wide(u"\u041F\u0440\u0438\u0432\u0435\u0442"));
  EXPECT_EQ(text_of(table, "Ab"), L"narrowed");

  // A 0 unit in a key is narrowed like any other; the records after it are read.
  constexpr char16_t with_zero[] = u"a\0b\tzero\r\nnext\tn\r\n";
  ASSERT_TRUE(load(&table, utf16le(std::u16string(with_zero, std::size(with_zero) - 1))));
  EXPECT_EQ(table.size(), 2u);
  EXPECT_EQ(text_of(table, "next"), L"n");
  EXPECT_EQ(narrow_key(wide(std::u16string(u"a\0b", 3))), std::string("a\0b", 3));
}

TEST(TextTable, UnescapesLineBreaksLeftToRight) {
  struct escape_case {
    std::u16string in;
    std::u16string out;
  };
  const escape_case cases[] = {
      {u"one\\ntwo", u"one\ntwo"},
      {u"\\n\\n", u"\n\n"},
      {u"a\\tb", u"a\\tb"},       // other escapes stay as written
      {u"a\\\\nb", u"a\\\nb"},    // the first backslash stays, the second pairs with n
      {u"end\\", u"end\\"},       // a lone backslash at the end stays
      {u"\\N", u"\\N"},
  };
  for (const escape_case& c : cases) {
    EXPECT_EQ(unescape_newlines(wide(c.in)), wide(c.out));
  }

  s_text_table table;
  ASSERT_TRUE(load(&table, utf16le(u"m\tline one\\nline two\r\n")));
  EXPECT_EQ(text_of(table, "m"), L"line one\nline two");
}

TEST(TextTable, GetTextReadsTheApplicationsTable) {
  s_text_table table;
  ASSERT_TRUE(load(&table, utf16le(u"title\tGame\r\n")));
  set_text_table(nullptr);
  EXPECT_EQ(get_text("title"), L"");
  set_text_table(&table);
  EXPECT_EQ(get_text("title"), L"Game");
  EXPECT_EQ(get_text("absent"), L"");
  set_text_table(nullptr);
}

}  // namespace
