// Number conversions: C library results for valid text, saturation past the range.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>

#include "engine_library/formats/number_text.h"

namespace {

struct int_case {
  const char* text;
  int value;
  size_t consumed;
};

// consumed counts the whitespace, the sign and the digits. For example, "  -17xyz" gives 2 + 3 =
// 5. A sign with no digit after it consumes nothing, and values past the int range clamp to
// INT_MAX or INT_MIN.
TEST(NumberText, IntFollowsAtoiAndSaturates) {
  const int_case cases[] = {
      {"42", 42, 2},
      {"  -17xyz", -17, 5},
      {"+8", 8, 2},
      {"\t\n 12 34", 12, 5},
      {"abc", 0, 0},
      {"", 0, 0},
      {"-", 0, 0},
      {"2147483647", INT_MAX, 10},
      {"2147483648", INT_MAX, 10},
      {"-2147483648", INT_MIN, 11},
      {"-99999999999999999999", INT_MIN, 21},
      {"0x10", 0, 1},  // atoi reads decimal only
      {"3.9", 3, 1},
  };
  for (const int_case& c : cases) {
    // Starting at 99 shows that consumed is written even when nothing is read.
    size_t consumed = 99;
    EXPECT_EQ(text_to_int(c.text, &consumed), c.value) << c.text;
    EXPECT_EQ(consumed, c.consumed) << c.text;
  }
}

struct double_case {
  const char* text;
  double value;
};

// "1e" gives 1.0 because an exponent without digits is not read. "0x1p3" is hexadecimal: 1 * 2^3 =
// 8. 1e-400 underflows to 0.
TEST(NumberText, DoubleFollowsAtofWithoutLocale) {
  const double_case cases[] = {
      {"0.5", 0.5},        {"  -2.25e2px", -225.0}, {"+.75", 0.75}, {"1e", 1.0},
      {"abc", 0.0},        {"", 0.0},               {"0x1p3", 8.0}, {"0x", 0.0},
      {"1,5", 1.0},  // the comma is no decimal separator in any locale
      {"--3", 0.0},        {"+-3", 0.0},            {"- 3", 0.0},
      {"1e400", HUGE_VAL}, {"-1e400", -HUGE_VAL},   {"1e-400", 0.0},
  };
  for (const double_case& c : cases) EXPECT_EQ(text_to_double(c.text), c.value) << c.text;
  EXPECT_TRUE(std::isinf(text_to_double("inf")));
  EXPECT_TRUE(std::isnan(text_to_double("nan")));
  size_t consumed = 0;
  text_to_double(" 12.5)", &consumed);
  // The one space plus "12.5" makes 5. The ")" is not consumed.
  EXPECT_EQ(consumed, 5u);
}

// Values above the float range clamp to ±FLT_MAX instead of becoming infinite. The text "inf"
// still gives infinity.
TEST(NumberText, FloatSaturatesAtTheFloatRange) {
  EXPECT_EQ(text_to_float("1e39"), FLT_MAX);
  EXPECT_EQ(text_to_float("-1e39"), -FLT_MAX);
  EXPECT_EQ(text_to_float("0.25"), 0.25f);
  EXPECT_TRUE(std::isinf(text_to_float("inf")));
}

struct base0_case {
  const char* text;
  uint32_t unsigned_value;
  int32_t signed_value;
  size_t consumed;
};

// Both conversions must agree on how many characters they consumed. The unsigned value of "-5"
// wraps to 2^32 - 5 = 0xFFFFFFFB.
TEST(NumberText, Base0ConversionsLikeStrtoulAndStrtol) {
  const base0_case cases[] = {
      {"0x1F,", 31, 31, 4},
      {"017", 15, 15, 3},
      {"  -5", 0xFFFFFFFBu, -5, 4},
      {"0x", 0, 0, 1},  // the "0" only: no hex digit follows
      {"08", 0, 0, 1},  // 8 is no octal digit
      {"4294967295", 0xFFFFFFFFu, INT32_MAX, 10},
      {"4294967296", 0xFFFFFFFFu, INT32_MAX, 10},
      {"-2147483649", 0x7FFFFFFFu, INT32_MIN, 11},  // 2^32 - 2147483649
      {"z", 0, 0, 0},
  };
  for (const base0_case& c : cases) {
    size_t used_u = 99;
    size_t used_s = 99;
    EXPECT_EQ(text_to_u32_base0(c.text, &used_u), c.unsigned_value) << c.text;
    EXPECT_EQ(text_to_s32_base0(c.text, &used_s), c.signed_value) << c.text;
    EXPECT_EQ(used_u, c.consumed) << c.text;
    EXPECT_EQ(used_s, c.consumed) << c.text;
  }
}

}  // namespace
