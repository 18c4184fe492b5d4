// scan_values: fields read in format order, the scan ending at empty fields,
// at the text's end and at a pointer of the wrong type, quoted strings handed
// over as malloc'ed copies, and saturating conversions.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdlib>
#include <string>

#include "engine_library/formats/scan_values.h"

namespace {

constexpr int k_unset = -1;

struct int_case {
  std::string text;
  const char* format;
  int expected[4];
};

TEST(ScanValues, IntegerFieldsInOrder) {
  const int_case cases[] = {
      {"1,2,3,4", "%i,%i,%i,%i", {1, 2, 3, 4}},
      {"1,2", "%i,%i,%i,%i", {1, 2, k_unset, k_unset}},
      {",5", "%i,%i,%i,%i", {k_unset, k_unset, k_unset, k_unset}},
      {"1,,3,4", "i,i,i,i", {1, k_unset, k_unset, k_unset}},
      {"1,2,", "i,i,i,i", {1, 2, k_unset, k_unset}},
      {"", "i,i,i,i", {k_unset, k_unset, k_unset, k_unset}},
      {"1,2,3,4,5", "i,i,i,i", {1, 2, 3, 4}},
      {" 12px, x,-3)", "i,i,i,i", {12, 0, -3, k_unset}},
      {"99999999999,-99999999999", "i,i", {INT_MAX, INT_MIN, k_unset, k_unset}},
      {std::string("1,2\0,3", 6), "i,i,i,i", {1, 2, k_unset, k_unset}},  // ends at the 0 byte
      {"10,20", "x%d%i", {10, k_unset, k_unset, k_unset}},             // other letters take nothing
  };
  for (const int_case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.format);
    int v[4] = {k_unset, k_unset, k_unset, k_unset};
    scan_values(c.text, scan_runtime_format{c.format}, &v[0], &v[1], &v[2], &v[3]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i], c.expected[i]) << "field " << i;
  }
}

TEST(ScanValues, FloatFieldsStopAtAClosingParenthesis) {
  float a = -1.0f, b = -1.0f;
  scan_values("0.5,0.25)", "f,f", &a, &b);
  EXPECT_EQ(a, 0.5f);
  EXPECT_EQ(b, 0.25f);

  a = b = -1.0f;
  scan_values("1e39,-1e39", "f,f", &a, &b);
  EXPECT_EQ(a, FLT_MAX);
  EXPECT_EQ(b, -FLT_MAX);

  a = b = -1.0f;
  scan_values("),2", "f,f", &a, &b);
  EXPECT_EQ(a, -1.0f);
  EXPECT_EQ(b, -1.0f);

  // After the ")" the scan still moves to just past the next comma.
  a = b = -1.0f;
  scan_values("1)junk,2", "f,f", &a, &b);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 2.0f);
}

TEST(ScanValues, QuotedStringsAreNewBuffers) {
  char* s = nullptr;
  scan_values("x \"ab\"", "s", &s);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s, "ab");
  std::free(s);

  // A comma inside the quotes belongs to the string; the scan goes on after it.
  char* t = nullptr;
  int n = k_unset;
  float f = -1.0f;
  scan_values("\"a,b\" tail,7,2.5", "s,i,f", &t, &n, &f);
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t, "a,b");
  EXPECT_EQ(n, 7);
  EXPECT_EQ(f, 2.5f);
  std::free(t);

  char* empty = nullptr;
  scan_values("\"\"", "s", &empty);
  ASSERT_NE(empty, nullptr);
  EXPECT_STREQ(empty, "");
  std::free(empty);
}

TEST(ScanValues, StringsThatEndTheScanAllocateNothing) {
  struct string_case {
    const char* text;
  };
  const string_case cases[] = {
      {"x,\"ab\""},  // comma before the opening quote
      {"\"ab"},      // no closing quote
      {"no quotes"},
  };
  for (const string_case& c : cases) {
    SCOPED_TRACE(c.text);
    char* s = nullptr;
    int after = k_unset;
    scan_values(c.text, "s,i", &s, &after);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(after, k_unset);
  }
}

TEST(ScanValues, APointerOfTheWrongTypeEndsTheScan) {
  int a = k_unset, c = k_unset;
  float b = -1.0f;
  scan_values("1,2,3", scan_runtime_format{"i,i,i"}, &a, &b, &c);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, -1.0f);
  EXPECT_EQ(c, k_unset);

  // More letters than pointers: the pointers there are filled, then the scan ends.
  int x = k_unset, y = k_unset;
  scan_values("1,2,3,4", scan_runtime_format{"i,i,i,i"}, &x, &y);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);

  char* s = nullptr;
  scan_values("\"ab\"", scan_runtime_format{"s"}, &x);
  scan_values("5", scan_runtime_format{"i"}, &s);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(s, nullptr);
}

}  // namespace
