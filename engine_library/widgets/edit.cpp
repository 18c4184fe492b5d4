// The edit box: caret arithmetic over the laid-out glyphs, the key table, the
// accepted characters and the mouse selection state. Text positions come from
// the base quads (the layout in the local quad), so the field is meant to stay
// untransformed. Touches only its own text, caret and one font reference.
#include "engine_library/widgets/edit.h"

#include "engine_library/formats/xml_reader.h"
#include "engine_library/widgets/font.h"
#include "engine_library/widgets/text.h"
#include "platform/window.h"

namespace e_gui {

t_s_edit::t_s_edit() : t_s_obj(type_edit) {}

t_s_edit::~t_s_edit() = default;

void t_s_edit::update_render_state() {
  t_s_obj::update_render_state();
  transform_glyphs(transform);
}

void t_s_edit::load(const s_xml_node& attributes) {
  // The common node attributes are read here, not a sprite's.
  load_common_attributes(attributes);
  if (attributes.has_attribute("font")) {
    // The old reference is given back first, so loading again does not leave an extra count.
    release_font_reference(application, font);
    font = acquire_font(application, attributes.attribute("font"));
  }
  // When "cnt_chars" is absent, max_chars keeps its 12.
  attributes.attribute_int("cnt_chars", &max_chars);
  caret_rect.left = local_quad.x1;
  // The caret is 3 pixels wide and spans the quad from its top y1 to its bottom y0.
  caret_rect.right = caret_rect.left + 3.0f;
  caret_rect.top = local_quad.y1;
  caret_rect.bottom = local_quad.y0;
}

void t_s_edit::draw() {
  if (!g_graph) return;
  if (font && !quads.empty()) {
    g_graph->set_blend_alpha();
    g_graph->colour = colour_word();
    draw_glyphs(*g_graph);
  }
  // Only the alpha byte is set, so the caret fills in black at the node's alpha.
  g_graph->colour = uint32_t{colour[3]} << 24;
  g_graph->fill_rect(caret_rect);
}

void t_s_edit::release() {
  t_s_obj::release();
  release_font_reference(application, font);
}

void t_s_edit::caret_to(float x) {
  const float dx = x - caret_rect.left;
  // The same dx moves both edges, so the caret keeps its width.
  caret_rect.left += dx;
  caret_rect.right += dx;
}

float t_s_edit::glyph_right(int i) const {
  if (i < 0 || static_cast<size_t>(i) >= base_quads.size()) return local_quad.x1;
  // x[3] of the laid-out quad is the glyph's right edge, in local coordinates.
  return base_quads[static_cast<size_t>(i)].x[3];
}

void t_s_edit::move_caret(bool left) {
  if (left) {
    // -1 means the caret is before the first character, which is the leftmost stop.
    if (caret_index <= -1) return;
    --caret_index;
    // Moving from index 0 goes to -1 and the field's left edge; any other index goes to that
    // glyph's right edge.
    caret_to(caret_index == -1 ? local_quad.x1 : glyph_right(caret_index));
    return;
  }
  // The caret stops after the last character; with empty text, size - 1 is -1, so it never moves
  // right.
  if (caret_index >= static_cast<int>(text.size()) - 1) return;
  ++caret_index;
  caret_to(glyph_right(caret_index));
}

void t_s_edit::caret_to_end() {
  if (base_quads.empty()) return;
  // The end is taken from the laid-out quads, not the text length; with no glyphs the caret stays
  // where it is.
  caret_index = static_cast<int>(base_quads.size()) - 1;
  caret_to(glyph_right(caret_index));
}

void t_s_edit::caret_from_x(float x) {
  const float left_edge = local_quad.x1;
  const float d = x - left_edge;
  // A point at or left of the field's edge puts the caret before the first character.
  if (d <= 0.0f) {
    caret_index = -1;
    caret_to(left_edge);
    return;
  }
  // A point past the whole text's advance puts the caret after the last glyph.
  if (d > e_engine::text_advance(glyphs)) {
    caret_to_end();
    return;
  }
  // Advance spans: glyph g covers [start, start + advance]; the caret snaps
  // to whichever side of g's middle the point lies.
  float start = 0.0f;
  const int count = static_cast<int>(glyphs.size());
  for (int g = 0; g < count; ++g) {
    const float advance = e_engine::glyph_advance(glyphs, g);
    // With advances 10 and 12, d = 14 falls in glyph 1 (10..22) before its middle 16, giving index
    // 0 at left + 10. d = 17 gives index 1 at left + 22.
    if (d <= start + advance) {
      if (d >= start + advance / 2.0f) {
        caret_index = g;
        caret_to(left_edge + start + advance);
      } else {
        caret_index = g - 1;
        caret_to(left_edge + start);
      }
      return;
    }
    start += advance;
  }
}

void t_s_edit::relayout() {
  // The layout is rebuilt over the whole local quad, then transformed so the drawn quads match it.
  layout(text.c_str(), local_quad.x1, local_quad.y1, local_quad.x3 - local_quad.x1, local_quad.y0 - local_quad.y1);
  transform_glyphs(transform);
}

int t_s_edit::on_key_down(int key) {
  const int length = static_cast<int>(text.size());
  switch (key) {
    case platform::vk_back:
      // At -1 there is nothing before the caret to erase.
      if (caret_index >= 0) {
        move_caret(true);
        // The character just passed now follows the caret.
        text.erase(static_cast<size_t>(caret_index + 1), 1);
        relayout();
      }
      break;
    case platform::vk_end: caret_to_end(); break;
    case platform::vk_home:
      // Home puts the caret before the first character.
      caret_index = -1;
      caret_to(local_quad.x1);
      break;
    case platform::vk_left: move_caret(true); break;
    case platform::vk_right: move_caret(false); break;
    case platform::vk_delete:
      // Delete erases the character after the caret and leaves the caret in place; at the last
      // index there is none.
      if (caret_index < length - 1) {
        text.erase(static_cast<size_t>(caret_index + 1), 1);
        relayout();
      }
      break;
    default: break;
  }
  // Every key is reported handled, whether or not it changed anything.
  return 1;
}

bool t_s_edit::accepts_character(int ch) {
  // This is ASCII digits and letters plus the Cyrillic range U+0410..U+044F.
  return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
         (ch >= 0x410 && ch <= 0x44F);
}

int t_s_edit::on_char(int ch) {
  // The length is checked before the character, so at the limit even a refused character returns
  // 1.
  if (static_cast<int>(text.size()) >= max_chars) return 1;
  if (!accepts_character(ch)) return 0;
  const size_t at = static_cast<size_t>(caret_index + 1);
  // The insert position is clamped to the text length.
  text.insert(at <= text.size() ? at : text.size(), 1, static_cast<wchar_t>(ch));
  // The layout comes before move_caret, because the caret's new x is read from the rebuilt quads.
  relayout();
  move_caret(false);
  return 1;
}

int t_s_edit::on_mouse_down(float point[2], int button) {
  if (button != mouse_left) return 0;
  // A left press outside still returns 1 but starts no selection.
  if (hit_test(point)) {
    selecting = 1;
    caret_from_x(point[0]);
  }
  return 1;
}

void t_s_edit::on_mouse_move(float point[2]) {
  if (!hit_test(point)) {
    // Leaving the field ends the drag, and a later move inside does not resume it.
    selecting = 0;
  } else if (selecting) {
    caret_from_x(point[0]);
  }
}

int t_s_edit::on_mouse_up(float /*point*/[2], int button) {
  if (button != mouse_left) return 0;
  selecting = 0;
  return 1;
}

// The focus stays while a drag that began inside is held.
int t_s_edit::can_release_focus() { return selecting ? 0 : 1; }

}  // namespace e_gui
