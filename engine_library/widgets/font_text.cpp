// Text layout in a bitmap font: words measured up to a space or newline,
// greedy line filling, glyph quads centred vertically on each line position,
// per-line horizontal and whole-text vertical alignment, the owner's transform.
// Reads the font's glyphs and metrics; never changes the font or its count.
#include "engine_library/widgets/font_text.h"

#include <algorithm>
#include <utility>

#include "engine_library/maths/matrix.h"
#include "engine_library/widgets/font.h"

namespace e_engine {

namespace {

// Keeps a loop bound inside a vector: -3 becomes 0, and 10 with size 4 becomes 4.
int clamp_count(int count, size_t size) {
  return std::clamp(count, 0, static_cast<int>(size));
}

}  // namespace

// A glyph's full share of the line, the same step place_line moves its pen by; an index outside
// the list or a null glyph counts as 0.
float glyph_advance(const glyph_list& glyphs, int i) {
  if (i < 0 || static_cast<size_t>(i) >= glyphs.size()) return 0.0f;
  const s_glyph* g = glyphs[static_cast<size_t>(i)];
  if (!g) return 0.0f;
  return g->left_offset + g->advance + g->right_offset;
}

float text_advance(const glyph_list& glyphs) {
  float sum = 0.0f;
  for (size_t i = 0; i < glyphs.size(); ++i) sum += glyph_advance(glyphs, static_cast<int>(i));
  return sum;
}

// Both ends are clamped first, so a range with first at or past last moves nothing.
void offset_glyph_quads(glyph_quad_list& quads, int first, int last, float dx, float dy) {
  first = clamp_count(first, quads.size());
  last = clamp_count(last, quads.size());
  for (int i = first; i < last; ++i) {
    s_glyph_quad& q = quads[static_cast<size_t>(i)];
    for (int c = 0; c < 4; ++c) {
      q.x[c] += dx;
      q.y[c] += dy;
    }
  }
}

// A line runs while the top-left y (corner 1) equals quad first's exactly; a first outside
// 0..count-1 returns count, which ends the callers' loops.
int line_end(const glyph_quad_list& quads, int first, int count) {
  count = clamp_count(count, quads.size());
  if (first < 0 || first >= count) return count;
  const float top = quads[static_cast<size_t>(first)].y[1];
  int i = first + 1;
  while (i < count && quads[static_cast<size_t>(i)].y[1] == top) ++i;
  return i;
}

// The space or newline is counted in the word it ends. For "ab cd" from index 0, a, b and the
// space are summed, index becomes 3 and stop 32; the next call sums c and d, index becomes 5 and
// stop 0.
float measure_word(const std::wstring& text, const glyph_list& glyphs, int count, int& index, int& stop) {
  count = clamp_count(clamp_count(count, text.size()), glyphs.size());
  float sum = 0.0f;
  stop = 0;
  if (index < 0) index = 0;
  while (index < count) {
    const int i = index++;
    sum += glyph_advance(glyphs, i);
    const wchar_t c = text[static_cast<size_t>(i)];
    if (c == L' ' || c == L'\n') {
      stop = static_cast<int>(c);
      break;
    }
  }
  return sum;
}

// Corner 1 is the top-left and corner 3 the right edge, which line_end and the alignment read.
// With pen 10, left offset 1, width 8, advance 9 and right offset 2, the glyph spans 11..19 and
// the next pen is 22.
void place_line(const glyph_list& glyphs, glyph_quad_list& quads, int first, int last, float x, float y) {
  first = std::max(first, 0);
  last = clamp_count(clamp_count(last, glyphs.size()), quads.size());
  float pen = x;
  for (int i = first; i < last; ++i) {
    s_glyph_quad& q = quads[static_cast<size_t>(i)];
    const s_glyph* g = glyphs[static_cast<size_t>(i)];
    if (!g) {
      // A font without any glyph: a point on the line, so line_end still sees
      // one line top.
      q = s_glyph_quad{{pen, pen, pen, pen}, {y, y, y, y}, {}, {}};
      continue;
    }
    const float left = pen + g->left_offset;
    const float right = left + g->quad_width;
    // y grows downward, so the bottom edge has the larger y.
    const float bottom = y + g->quad_height / 2.0f;
    const float top = y - g->quad_height / 2.0f;
    q = s_glyph_quad{{left, left, right, right},
                     {bottom, top, bottom, top},
                     {g->left_u, g->left_u, g->right_u, g->right_u},
                     {g->bottom_v, g->top_v, g->bottom_v, g->top_v}};
    pen = left + g->advance + g->right_offset;
  }
}

t_s_font_text::~t_s_font_text() = default;

// Starts again from base_quads each call, so transforms never add up; alignment and scrolling on
// base_quads reach the drawn quads only through this call.
void t_s_font_text::transform_glyphs(const s_matrix_3x3& m) {
  quads = base_quads;
  for (s_glyph_quad& q : quads) {
    for (int c = 0; c < 4; ++c) {
      s_point_f p{q.x[c], q.y[c]};
      transform_point(p, m, p);
      q.x[c] = p.x;
      q.y[c] = p.y;
    }
  }
}

void t_s_font_text::layout(const wchar_t* text_in, float x, float y, float width, float /*height*/) {
  // Copied first: callers pass this text's own buffer when laying out again.
  std::wstring copy = text_in ? text_in : L"";
  text = std::move(copy);
  glyphs.clear();
  quads.clear();
  base_quads.clear();
  if (!font) return;

  const int count = static_cast<int>(text.size());
  glyphs.reserve(text.size());
  for (wchar_t c : text) glyphs.push_back(font->find_glyph(static_cast<int>(c)));
  // Every index gets a quad before any line is placed, so place_line can write by index.
  quads.assign(text.size(), s_glyph_quad{});

  const float line_height = font->ascent + font->descent + font->leading;
  float p = y + font->ascent;  // line position: glyphs are centred on it
  int line_first = 0;
  float line_width = 0.0f;
  int index = 0;
  // With width 50 and words "aa ", "bb ", "cc" of 20 each, the first two fit (40), "cc" makes 60,
  // so 0..5 is placed, "cc" is measured again on a new line, and at text end it is placed as the
  // second line.
  while (index < count) {
    const int word_first = index;
    int stop = 0;
    const float candidate = line_width + measure_word(text, glyphs, count, index, stop);
    // A word wider than width on an empty line is not moved on; the else branch keeps it there,
    // overflowing.
    const bool too_wide = candidate > width;
    if (!too_wide && stop == ' ') {
      line_width = candidate;
      continue;
    }
    if (too_wide && word_first > line_first) {
      // The word starts the next line: close this one without it and measure
      // the word again on the empty line.
      place_line(glyphs, quads, line_first, word_first, x, p);
      index = word_first;
      line_first = word_first;
    } else {
      // Taken onto this line: it fits and ended the line, or overflows alone.
      place_line(glyphs, quads, line_first, index, x, p);
      line_first = index;
    }
    p += line_height;
    line_width = 0.0f;
  }
  // Reached when the text ends with a space that still fit, so the loop never closed that line.
  if (line_first < count) place_line(glyphs, quads, line_first, count, x, p);
  base_quads = quads;
}

// Moves base_quads only; the drawn quads follow after the next transform_glyphs. Centring a line
// spanning 10..50 in [0, 100] gives dx = 50 - 30 = 20.
void t_s_font_text::align_horizontal(int align, float x, float width) {
  if (align < -1 || align > 1) return;
  const int count = static_cast<int>(base_quads.size());
  int first = 0;
  while (first < count) {
    const int end = line_end(base_quads, first, count);
    const s_glyph_quad& a = base_quads[static_cast<size_t>(first)];
    // line_end returns past first here, so end - 1 is on the same line.
    const s_glyph_quad& b = base_quads[static_cast<size_t>(end - 1)];
    float dx = 0.0f;
    if (align == 1) {
      dx = (x + width) - b.x[3];
    } else if (align == 0) {
      dx = (x + width / 2.0f) - (a.x[1] + (b.x[3] - a.x[1]) / 2.0f);
    } else {
      dx = x - a.x[1];
    }
    offset_glyph_quads(base_quads, first, end, dx, 0.0f);
    first = end;
  }
}

// The top comes from the first quad's corner 1 and the bottom from the last quad's corner 0.
void t_s_font_text::align_vertical(int valign, float y, float height) {
  if (valign < -1 || valign > 1 || base_quads.empty()) return;
  const s_glyph_quad& a = base_quads.front();
  const s_glyph_quad& b = base_quads.back();
  float dy = 0.0f;
  if (valign == 1) {
    dy = (y + height) - b.y[0];
  } else if (valign == 0) {
    dy = (y + height / 2.0f) - (a.y[1] + (b.y[0] - a.y[1]) / 2.0f);
  } else {
    dy = y - a.y[1];
  }
  offset_glyph_quads(base_quads, 0, static_cast<int>(base_quads.size()), 0.0f, dy);
}

// Adds back the half height place_line took off to recover the line position. With y 5, ascent 12
// and height 10, the position is 17, corner 1 is 12, and 12 + 5 - 12 = 5. Shifts made later to
// base_quads show in the result.
float t_s_font_text::line_top(int i) const {
  if (!font || i < 0 || static_cast<size_t>(i) >= base_quads.size() || static_cast<size_t>(i) >= glyphs.size()) {
    return 0.0f;
  }
  const s_glyph* g = glyphs[static_cast<size_t>(i)];
  const float half = g ? g->quad_height / 2.0f : 0.0f;
  return base_quads[static_cast<size_t>(i)].y[1] + half - font->ascent;
}

// Draws quads, not base_quads, so the owner's transform is applied.
void t_s_font_text::draw_glyphs(s_graph& graph) const {
  if (!font || !font->texture || quads.empty()) return;
  graph.draw_quads(font->texture, quads.data(), static_cast<int>(quads.size()));
}

}  // namespace e_engine
