// e_gui::t_s_edit: a one-line input field in a bitmap font with a caret (the
// user-name box): caret moves by keys and mouse, Backspace/Delete, and the
// characters a name may hold. Owns its text and one font reference from load
// to release; never reports events to its parent.
#pragma once

#include "engine_library/gui/gui_obj.h"
#include "engine_library/render/graph.h"
#include "engine_library/widgets/font_text.h"

namespace e_gui {

class t_s_edit : public t_s_obj, public e_engine::t_s_font_text {
 public:
  t_s_edit();
  ~t_s_edit() override;

  // [node operations]
  // The node's render state, then the glyphs through the node's transform.
  void update_render_state() override;
  // Common attributes, "font", "cnt_chars"; the caret goes to the left edge
  // with the quad's height.
  void load(const s_xml_node& attributes) override;
  // The glyphs (with a font and text), then always the caret in black at the
  // node's alpha; it does not blink and shows without the focus too.
  void draw() override;
  // The node's release, then the font reference.
  void release() override;
  void on_mouse_move(float point[2]) override;
  int on_mouse_down(float point[2], int button) override;
  int on_mouse_up(float point[2], int button) override;
  // Backspace, End, Home, Left, Right, Delete; every key returns 1.
  int on_key_down(int key) override;
  // Digits, ASCII letters and U+0410..U+044F are inserted after the caret (1);
  // any other unit is refused (0). At the maximum length nothing changes (1).
  int on_char(int ch) override;
  // Not while the left button that went down inside is held.
  int can_release_focus() override;
  int can_take_focus() override { return 1; }

  // [caret] Positions are logical pixels; the field's left edge is the local
  // quad's top-left x.
  void move_caret(bool left);
  void caret_to_end();
  void caret_from_x(float x);

  // The units a name may hold: '0'-'9', 'A'-'Z', 'a'-'z' and the Cyrillic
  // letters U+0410..U+044F (windows-1251 0xC0..0xFF).
  static bool accepts_character(int ch);

  // [fields, in order]
  int max_chars = 12;      // "cnt_chars"
  int caret_index = -1;    // the character the caret follows; -1 before the first
  uint8_t selecting = 0;   // the left button went down inside and is held
  e_engine::s_rect_f caret_rect{0.0f, 0.0f, 3.0f, 10.0f};  // logical pixels

 private:
  // Moves the whole caret rectangle so that its left edge is at x.
  void caret_to(float x);
  // The right edge of the laid-out glyph i; the field's left edge when there
  // is none (no font, or i out of range).
  float glyph_right(int i) const;
  // Lays the current text out again in the local quad (left-aligned).
  void relayout();
};

}  // namespace e_gui
