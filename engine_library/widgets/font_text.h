// e_engine::t_s_font_text: one laid-out text in a bitmap font (word wrap at
// spaces, line ends, horizontal and vertical alignment, the owner's transform)
// and the free layout helpers it is built from. Holds quads and glyph pointers
// only: the font's reference is added and released by the owner, never here.
#pragma once

#include <string>
#include <vector>

#include "engine_library/render/graph.h"

struct s_matrix_3x3;

namespace e_engine {

class s_font;
struct s_glyph;

using glyph_list = std::vector<const s_glyph*>;
using glyph_quad_list = std::vector<s_glyph_quad>;

// [text]
// Base of the widgets that show text (button, text, edit box) and the row type
// of the list. Quads are logical pixels (origin top-left, y down).
class t_s_font_text {
 public:
  t_s_font_text() = default;
  // Virtual so that rows and owners can be deleted through this base.
  virtual ~t_s_font_text();
  t_s_font_text(const t_s_font_text&) = delete;
  t_s_font_text& operator=(const t_s_font_text&) = delete;

  // [virtual operation] quads = base quads, each corner through m. Owners call
  // it from their update_render_state.
  virtual void transform_glyphs(const s_matrix_3x3& m);

  // [layout] Stores text (null: empty), finds its glyphs and places them in
  // lines of at most width, the first line's position at y + ascent. The
  // height is not used. Without a font the text is stored and nothing placed.
  void layout(const wchar_t* text_in, float x, float y, float width, float height);
  // Per line (quads sharing a top): 1 right, 0 centre, -1 left within
  // [x, x + width]; other values and an empty text change nothing.
  void align_horizontal(int align, float x, float width);
  // All lines together: 1 bottom, 0 centre, -1 top within [y, y + height].
  void align_vertical(int valign, float y, float height);
  // The top of glyph i's line as layout placed it: the line position minus
  // the ascent. 0 for an index outside the quads or without a font.
  float line_top(int i) const;

  // [drawing] The transformed quads with the font's texture in the renderer's
  // current colour and blend mode; nothing without a font or glyphs.
  void draw_glyphs(s_graph& graph) const;

  // [fields, in order]
  s_font* font = nullptr;  // not owned; the owner holds one reference
  std::wstring text;       // UTF-16 units
  glyph_list glyphs;       // one per character; null only for a font without glyphs
  glyph_quad_list quads;   // base quads through the owner's transform: the drawn ones
  glyph_quad_list base_quads;  // as laid out
};

// [free helpers] Indices outside the vectors are clamped or ignored, never read.
// Left offset + advance + right offset of glyph i (0 for a null glyph).
float glyph_advance(const glyph_list& glyphs, int i);
// The sum of glyph_advance over every glyph.
float text_advance(const glyph_list& glyphs);
// Adds (dx, dy) to the four corners of quads first..last-1.
void offset_glyph_quads(glyph_quad_list& quads, int first, int last, float dx, float dy);
// The first index from first on whose top-left y differs from quad first's;
// count when none (0 for an empty text).
int line_end(const glyph_quad_list& quads, int first, int count);
// Sums the advances from index up to and including the next character of
// text that is a space (32) or a newline (10); moves index past it and sets
// stop to that code, or to 0 when the text ends first. The word ends on the
// text's own character, not on the code of the glyph drawn for it.
float measure_word(const std::wstring& text, const glyph_list& glyphs, int count, int& index, int& stop);
// Places glyphs first..last-1 from pen position x, centred vertically on line
// position y: corners (left, y + h/2), (left, y - h/2), (left + w, y + h/2),
// (left + w, y - h/2) with left = pen + left offset.
void place_line(const glyph_list& glyphs, glyph_quad_list& quads, int first, int last, float x, float y);

}  // namespace e_engine
