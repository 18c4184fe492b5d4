// The typed-word buffer: words recognised once at their last letter, a bounded tail.
#include <gtest/gtest.h>

#include <string>

#include "engine_library/maths/typed_word.h"

namespace {

class TypedWordTest : public ::testing::Test {
 protected:
  void SetUp() override { typed_word_clear(); }
  void TearDown() override { typed_word_clear(); }
  static void type(const std::string& text) {
    for (const char ch : text) typed_word_append(static_cast<unsigned char>(ch));
  }
};

TEST_F(TypedWordTest, MatchesAtTheLastLetterAndOnlyOnce) {
  type("xq");
  for (const char ch : std::string("gol")) {
    typed_word_append(ch);
    EXPECT_FALSE(typed_word_match("gold"));
  }
  typed_word_append('d');
  EXPECT_TRUE(typed_word_match("gold"));
  EXPECT_EQ(typed_word_text(), "");
  EXPECT_FALSE(typed_word_match("gold"));

  type("gold");
  EXPECT_TRUE(typed_word_match("gold"));
}

TEST_F(TypedWordTest, NoMatchLeavesTheBufferAlone) {
  type("ld");
  EXPECT_FALSE(typed_word_match("gold"));  // longer than the buffer
  EXPECT_EQ(typed_word_text(), "ld");
  type("x");
  EXPECT_FALSE(typed_word_match("ld"));  // no longer at the end
  EXPECT_EQ(typed_word_text(), "ldx");
  EXPECT_FALSE(typed_word_match(nullptr));
  // Only the low byte is kept.
  typed_word_append(0x100 + 'k');
  EXPECT_EQ(typed_word_text(), "ldxk");
}

TEST_F(TypedWordTest, KeepsOnlyTheLast64Characters) {
  std::string typed;
  for (int i = 0; i < 1000; ++i) typed.push_back(static_cast<char>('a' + i % 26));
  type(typed);
  EXPECT_EQ(typed_word_text(), typed.substr(typed.size() - 64));
  type("gold");
  EXPECT_EQ(typed_word_text().size(), 64u);
  EXPECT_TRUE(typed_word_match("gold"));

  // A word longer than the bound can never be recognised.
  const std::string long_word(65, 'z');
  type(long_word);
  EXPECT_FALSE(typed_word_match(long_word.c_str()));
}

}  // namespace
