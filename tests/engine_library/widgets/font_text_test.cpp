// Text layout on a font record built in code: word wrap at spaces, a word wider
// than the line, newlines, per-line horizontal and whole-text vertical
// alignment, empty texts, characters the font lacks, the owner's transform and
// the bounds of the free helpers. Expected corners are worked out by hand.
#include "engine_library/widgets/font_text.h"

#include <gtest/gtest.h>

#include <cwchar>

#include "engine_library/maths/matrix.h"
#include "engine_library/widgets/font.h"

namespace {

using e_engine::s_font;
using e_engine::s_glyph;
using e_engine::s_glyph_quad;
using e_engine::t_s_font_text;

// Ascent 6, descent 2, leading 1: line height 9, first line at y + 6. Every
// glyph is 8 high, so a line's quads run from its position - 4 to + 4.
//   'a' 4 wide, advance 5; 'b' 4 wide, advance 5 with 1 either side (7);
//   'c' 8 wide, advance 10; space 8 wide, advance 5; newline 8 wide, advance 0.
struct test_font : s_font {
  test_font() {
    ascent = 6.0f;
    descent = 2.0f;
    leading = 1.0f;
    glyphs[10] = s_glyph{10, 0, 0, 0, 0, 8, 8, 0, 0, 0};
    glyphs[32] = s_glyph{32, 0, 0, 0, 0, 8, 8, 5, 0, 0};
    glyphs['a'] = s_glyph{'a', 0.0f, 0.0f, 0.25f, 1.0f, 4, 8, 5, 0, 0};
    glyphs['b'] = s_glyph{'b', 0.25f, 0.0f, 0.5f, 1.0f, 4, 8, 5, 1, 1};
    glyphs['c'] = s_glyph{'c', 0.5f, 0.0f, 1.0f, 1.0f, 8, 8, 10, 0, 0};
  }
};

class FontText : public ::testing::Test {
 protected:
  void SetUp() override { text.font = &font; }
  // Left x and top y of quad i as laid out.
  float left(int i) const { return text.base_quads[static_cast<size_t>(i)].x[1]; }
  float top(int i) const { return text.base_quads[static_cast<size_t>(i)].y[1]; }
  float right(int i) const { return text.base_quads[static_cast<size_t>(i)].x[3]; }

  test_font font;
  t_s_font_text text;
};

TEST_F(FontText, TwoWordsWrapWhenTheSecondDoesNotFit) {
  // "ab " takes 5 + 7 + 5 = 17, "cc" 20: width 20 holds the first word only.
  text.layout(L"ab cc", 10.0f, 20.0f, 20.0f, 0.0f);
  ASSERT_EQ(text.base_quads.size(), 5u);
  ASSERT_EQ(text.glyphs.size(), 5u);
  // Line 1 at y 26: 'a' at 10, 'b' at 15 + 1, the space at 22.
  const s_glyph_quad& a = text.base_quads[0];
  const float ax[4] = {10, 10, 14, 14};
  const float ay[4] = {30, 22, 30, 22};
  const float au[4] = {0, 0, 0.25f, 0.25f};
  const float av[4] = {1, 0, 1, 0};
  for (int c = 0; c < 4; ++c) {
    EXPECT_FLOAT_EQ(a.x[c], ax[c]) << c;
    EXPECT_FLOAT_EQ(a.y[c], ay[c]) << c;
    EXPECT_FLOAT_EQ(a.u[c], au[c]) << c;
    EXPECT_FLOAT_EQ(a.v[c], av[c]) << c;
  }
  EXPECT_FLOAT_EQ(left(1), 16.0f);
  EXPECT_FLOAT_EQ(right(1), 20.0f);
  EXPECT_FLOAT_EQ(left(2), 22.0f);
  EXPECT_FLOAT_EQ(top(2), 22.0f);
  // Line 2 one line height lower (y 35), from x again.
  EXPECT_FLOAT_EQ(left(3), 10.0f);
  EXPECT_FLOAT_EQ(top(3), 31.0f);
  EXPECT_FLOAT_EQ(left(4), 20.0f);
  EXPECT_FLOAT_EQ(top(4), 31.0f);
  // Line tops: the line position minus the ascent.
  EXPECT_FLOAT_EQ(text.line_top(0), 20.0f);
  EXPECT_FLOAT_EQ(text.line_top(4), 29.0f);
  EXPECT_EQ(e_engine::line_end(text.base_quads, 0, 5), 3);
  EXPECT_EQ(e_engine::line_end(text.base_quads, 3, 5), 5);
  // Layout leaves the drawn quads equal to the base quads.
  EXPECT_FLOAT_EQ(text.quads[4].x[1], 20.0f);
}

TEST_F(FontText, WideWordsOverflowOnTheirOwnLine) {
  struct wide_case {
    const wchar_t* text;
    int lines;           // distinct line tops, from the top
    float last_right;    // right edge of the last quad
  };
  // "cccc" is 40 wide in a width of 20; after "ab " it moves to line 2.
  const wide_case cases[] = {
      {L"cccc", 1, 10 + 30 + 8},
      {L"ab cccc", 2, 10 + 30 + 8},
      {L"cccc ab", 2, 10 + 5 + 1 + 4},
  };
  for (const wide_case& c : cases) {
    text.layout(c.text, 10.0f, 20.0f, 20.0f, 0.0f);
    int lines = 0;
    const int count = static_cast<int>(text.base_quads.size());
    for (int first = 0; first < count; first = e_engine::line_end(text.base_quads, first, count)) ++lines;
    EXPECT_EQ(lines, c.lines) << static_cast<int>(std::wcslen(c.text));
    EXPECT_FLOAT_EQ(right(count - 1), c.last_right) << static_cast<int>(std::wcslen(c.text));
  }
}

TEST_F(FontText, NewlinesEndLinesAndTwoLeaveAnEmptyLine) {
  text.layout(L"a\n\nb", 10.0f, 20.0f, 100.0f, 0.0f);
  ASSERT_EQ(text.base_quads.size(), 4u);
  EXPECT_FLOAT_EQ(top(0), 22.0f);
  EXPECT_FLOAT_EQ(top(1), 22.0f);  // the first newline closes line 1
  EXPECT_FLOAT_EQ(top(2), 31.0f);  // the second stands alone on line 2
  EXPECT_FLOAT_EQ(left(2), 10.0f);
  EXPECT_FLOAT_EQ(top(3), 40.0f);  // 'b' on line 3, after its left offset
  EXPECT_FLOAT_EQ(left(3), 11.0f);
}

TEST_F(FontText, MissingCharactersTakeTheFallbackGlyphButDoNotEndTheLine) {
  // 'z' is drawn with the smallest-code glyph (the newline: no width); the
  // word still ends only on the text's own space or newline.
  text.layout(L"azb", 10.0f, 20.0f, 100.0f, 0.0f);
  ASSERT_EQ(text.glyphs.size(), 3u);
  EXPECT_EQ(text.glyphs[1], font.find_glyph(10));
  EXPECT_FLOAT_EQ(top(2), top(0));
  EXPECT_FLOAT_EQ(left(1), 15.0f);
  EXPECT_FLOAT_EQ(left(2), 16.0f);

  int index = 0;
  int stop = -1;
  EXPECT_FLOAT_EQ(e_engine::measure_word(text.text, text.glyphs, 3, index, stop), 12.0f);
  EXPECT_EQ(index, 3);
  EXPECT_EQ(stop, 0);
}

TEST_F(FontText, HorizontalAlignmentMovesEachLineOnItsOwn) {
  // Width 24 still breaks "ab cc" after the space. Line 1 spans 10..30,
  // line 2 spans 10..28 (the second 'c' ends at 20 + 8).
  struct align_case {
    int align;
    float x, width;
    float line1_left, line2_left;
  };
  const align_case cases[] = {
      {0, 10, 24, 12, 13},   // centre 22: line centres 20 and 19
      {1, 10, 24, 14, 16},   // right edge 34
      {-1, 0, 24, 0, 0},     // left edge 0
      {2, 0, 24, 10, 10},    // not an alignment: unchanged
  };
  for (const align_case& c : cases) {
    text.layout(L"ab cc", 10.0f, 20.0f, 24.0f, 0.0f);
    text.align_horizontal(c.align, c.x, c.width);
    EXPECT_FLOAT_EQ(left(0), c.line1_left) << c.align;
    EXPECT_FLOAT_EQ(left(3), c.line2_left) << c.align;
    EXPECT_FLOAT_EQ(top(3), 31.0f) << c.align;
    // The drawn quads follow only at the next transform.
    EXPECT_FLOAT_EQ(text.quads[0].x[1], 10.0f) << c.align;
  }
}

TEST_F(FontText, VerticalAlignmentMovesAllLinesTogether) {
  // Two lines: the first top is 22, the last bottom 39.
  struct valign_case {
    int valign;
    float y, height;
    float first_top;
  };
  const valign_case cases[] = {
      {1, 20, 40, 22 + 21},     // bottom 60: moved by 60 - 39
      {0, 20, 40, 22 + 9.5f},   // centre 40 against 30.5
      {-1, 0, 40, 0},
      {-2, 0, 40, 22},
  };
  for (const valign_case& c : cases) {
    text.layout(L"ab cc", 10.0f, 20.0f, 24.0f, 0.0f);
    text.align_vertical(c.valign, c.y, c.height);
    EXPECT_FLOAT_EQ(top(0), c.first_top) << c.valign;
    EXPECT_FLOAT_EQ(top(3) - top(0), 9.0f) << c.valign;
    EXPECT_FLOAT_EQ(left(0), 10.0f) << c.valign;
  }
}

TEST_F(FontText, EmptyTextsLayOutNothingAndAlignWithoutReading) {
  for (const wchar_t* empty : {static_cast<const wchar_t*>(L""), static_cast<const wchar_t*>(nullptr)}) {
    text.layout(L"ab", 0, 0, 100, 0);
    text.layout(empty, 10.0f, 20.0f, 100.0f, 0.0f);
    EXPECT_TRUE(text.text.empty());
    EXPECT_TRUE(text.glyphs.empty());
    EXPECT_TRUE(text.base_quads.empty());
    for (int a = -1; a <= 1; ++a) {
      text.align_horizontal(a, 0, 100);
      text.align_vertical(a, 0, 100);
    }
    EXPECT_TRUE(text.base_quads.empty());
    EXPECT_EQ(e_engine::line_end(text.base_quads, 0, 0), 0);
    EXPECT_FLOAT_EQ(text.line_top(0), 0.0f);
  }
}

TEST_F(FontText, TransformMovesTheDrawnQuadsOnly) {
  text.layout(L"a", 10.0f, 20.0f, 100.0f, 0.0f);
  s_matrix_3x3 m{};
  m.set_identity().set_translation(100.0f, 50.0f);
  text.transform_glyphs(m);
  EXPECT_FLOAT_EQ(text.quads[0].x[1], 110.0f);
  EXPECT_FLOAT_EQ(text.quads[0].y[1], 72.0f);
  EXPECT_FLOAT_EQ(text.quads[0].u[3], 0.25f);
  EXPECT_FLOAT_EQ(text.base_quads[0].x[1], 10.0f);
  // Laying out again restarts from the base quads.
  text.transform_glyphs(m);
  EXPECT_FLOAT_EQ(text.quads[0].x[1], 110.0f);
}

TEST_F(FontText, HelpersStayInsideTheirVectors) {
  text.layout(L"ab", 10.0f, 20.0f, 100.0f, 0.0f);
  EXPECT_FLOAT_EQ(e_engine::glyph_advance(text.glyphs, 1), 7.0f);
  EXPECT_FLOAT_EQ(e_engine::glyph_advance(text.glyphs, 2), 0.0f);
  EXPECT_FLOAT_EQ(e_engine::glyph_advance(text.glyphs, -1), 0.0f);
  EXPECT_FLOAT_EQ(e_engine::text_advance(text.glyphs), 12.0f);
  // Only quads first..last-1 move; a last past the end is clamped.
  e_engine::offset_glyph_quads(text.base_quads, 1, 9, 3.0f, -2.0f);
  EXPECT_FLOAT_EQ(left(0), 10.0f);
  EXPECT_FLOAT_EQ(left(1), 19.0f);
  EXPECT_FLOAT_EQ(top(1), 20.0f);
  EXPECT_EQ(e_engine::line_end(text.base_quads, 0, 2), 1);
  EXPECT_EQ(e_engine::line_end(text.base_quads, 5, 2), 2);
}

}  // namespace
