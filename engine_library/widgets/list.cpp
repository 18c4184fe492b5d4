// The list widget: rows of t_s_font_text one row height apart, selection and
// hover from the pointer, scrolling by moving every row's quads, the selector
// sprite (cell 1 hover, cell 2 selected) and the clipped draw. Row positions
// are local-quad pixels: the draw carries them through the list's transform,
// and hover and scrolling bring the pointer and the frame quad back into that
// space, so they stay right while a parent moves (a screen sliding in).
#include "engine_library/widgets/list.h"

#include <algorithm>
#include <cmath>

#include "engine_library/formats/scan_values.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/gui_manager.h"
#include "engine_library/render/graph.h"
#include "engine_library/widgets/font.h"
#include "engine_library/widgets/sprite.h"
#include "engine_library/widgets/text.h"

namespace e_gui {

namespace {

// "color_selected" / "color_hover": alpha, red, green, blue into red, green,
// blue, alpha bytes. Fields the text lacks keep their values.
void read_colour(std::string_view text, uint8_t out[4]) {
  int a = out[3];
  int r = out[0];
  int g = out[1];
  int b = out[2];
  scan_values(std::string(text), "i,i,i,i", &a, &r, &g, &b);
  out[0] = static_cast<uint8_t>(std::clamp(r, 0, 255));
  out[1] = static_cast<uint8_t>(std::clamp(g, 0, 255));
  out[2] = static_cast<uint8_t>(std::clamp(b, 0, 255));
  out[3] = static_cast<uint8_t>(std::clamp(a, 0, 255));
}

int truncate(float v) { return static_cast<int>(std::trunc(v)); }

// The local y of screen point (x, y) under an affine local -> screen transform:
// the second row of the inverse of [m0 m1; m3 m4] applied to (x - m2, y - m5).
// False for a transform that flattens the list (nothing maps back).
bool local_y(const s_matrix_3x3& m, float x, float y, float* out) {
  const float det = m.m0 * m.m4 - m.m1 * m.m3;
  if (!(std::fabs(det) > 1e-12f) || !std::isfinite(det)) return false;
  const float v = (-m.m3 * (x - m.m2) + m.m0 * (y - m.m5)) / det;
  if (!std::isfinite(v)) return false;
  *out = v;
  return true;
}

}  // namespace

t_s_list::t_s_list() : t_s_obj(type_list) {}

// Rows are given back in release; a list deleted without it still frees them
// (their font references then stay with the cache, which frees every font).
t_s_list::~t_s_list() {
  for (e_engine::t_s_font_text* row : rows) delete row;
}

// [SECTION] node operations

void t_s_list::update_render_state() {
  t_s_obj::update_render_state();
  for (e_engine::t_s_font_text* row : rows) row->transform_glyphs(transform);
}

void t_s_list::load(const s_xml_node& attributes) {
  load_common_attributes(attributes);
  if (attributes.has_attribute("font")) {
    release_font_reference(application, font);
    font = acquire_font(application, attributes.attribute("font"));
  }
  attributes.attribute_int("height", &row_height);
  if (attributes.has_attribute("img_selector") && !selector) {
    auto* sprite = new t_s_sprite();
    sprite->name = "__selector_list__";
    sprite->texture = sprite->load_texture_by_name(std::string(attributes.attribute("img_selector")).c_str());
    sprite->columns = 2;
    sprite->rows = 1;
    float origin[2] = {0.0f, 0.0f};
    sprite->fit_rect_to_cell(origin);
    sprite->pivot[0] = 0.0f;
    sprite->pivot[1] = 0.0f;
    std::copy(std::begin(colour), std::end(colour), std::begin(sprite->colour));
    // Only the list draws it, at the row it marks.
    sprite->visible = 0;
    if (s_gui_manager::attach_child(this, sprite)) {
      selector = sprite;
    } else {
      sprite->release();
      delete sprite;
    }
  }
  if (attributes.has_attribute("color_selected")) read_colour(attributes.attribute("color_selected"), selected_colour);
  if (attributes.has_attribute("color_hover")) read_colour(attributes.attribute("color_hover"), hover_colour);
}

void t_s_list::draw_highlight(int row, float column, const uint8_t highlight[4]) {
  if (selector) {
    // The row's place is in the list's local space, so it goes through the
    // transform the update walk gave the selector (the list's, under a moved
    // screen too). That transform is put back after the draw: the selected
    // and hover highlights, and every later frame, start from it again.
    const s_matrix_3x3 walk_transform = selector->transform;
    s_matrix_3x3 at_row;
    at_row.set_identity().set_translation(pivot[0], row_top(row) + font->ascent);
    walk_transform.multiply(selector->transform, at_row);
    selector->update_render_state();
    selector->current_frame.column = column;
    selector->draw();
    selector->transform = walk_transform;
  }
  const uint32_t alpha = uint32_t{colour[3]} * highlight[3] / 255;
  g_graph->colour = alpha << 24 | uint32_t{highlight[0]} << 16 | uint32_t{highlight[1]} << 8 | highlight[2];
  rows[static_cast<size_t>(row)]->draw_glyphs(*g_graph);
}

void t_s_list::draw() {
  if (!font || !g_graph) return;
  const s_corner_quad& q = current_frame.quad;
  g_graph->set_clip_rect({q.x1, q.y1, q.x3, q.y0});
  const int count = static_cast<int>(rows.size());
  if (selected_row >= 0 && selected_row < count) draw_highlight(selected_row, 2.0f, selected_colour);
  if (hover_row >= 0 && hover_row < count && hover_row != selected_row) draw_highlight(hover_row, 1.0f, hover_colour);
  g_graph->colour = colour_word();
  for (const e_engine::t_s_font_text* row : rows) row->draw_glyphs(*g_graph);
  g_graph->clip_enabled = 0;
}

void t_s_list::release() {
  clear_rows();
  release_font_reference(application, font);
  t_s_obj::release();
}

void t_s_list::on_mouse_move(float point[2]) {
  // The point is in screen pixels; the rows are laid out in local ones.
  float y = 0.0f;
  hover_row = hit_test(point) && local_y(transform, point[0], point[1], &y) ? hover_row_at(truncate(y)) : -1;
}

int t_s_list::on_mouse_down(float /*point*/[2], int button) {
  if (button != mouse_left || hover_row < 0 || hover_row >= static_cast<int>(rows.size())) return 0;
  select_row(hover_row);
  if (parent) parent->on_child_event(gui_event_list_row_clicked, this);
  return 1;
}

void t_s_list::on_focus_lost() {
  t_s_obj::on_focus_lost();
  hover_row = -1;
}

// [SECTION] geometry

float t_s_list::row_top(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= rows.size()) return 0.0f;
  return rows[static_cast<size_t>(row)]->line_top(0);
}

int t_s_list::hover_row_at(int y) const {
  // A row height below 1 would divide by zero (or flip the rows): no hover.
  if (rows.empty() || row_height < 1) return -1;
  // Integer division truncates toward zero, so the few pixels just above the
  // first row still count as row 0.
  const int row = (y - truncate(row_top(0))) / row_height;
  return row >= 0 && row < static_cast<int>(rows.size()) ? row : -1;
}

int t_s_list::get_scroll_for_row(int row) const {
  if (row < 0 || static_cast<size_t>(row) >= rows.size()) return 0;
  const int t = truncate(row_top(row));
  // The frame quad's left edge (screen pixels) brought back to the rows' local
  // space; a flattened list keeps its local rectangle.
  const s_corner_quad& q = current_frame.quad;
  float top = local_quad.y1;
  float bottom = local_quad.y0;
  if (!local_y(transform, q.x1, q.y1, &top) || !local_y(transform, q.x0, q.y0, &bottom)) {
    top = local_quad.y1;
    bottom = local_quad.y0;
  }
  const int list_top = truncate(top);
  const int list_bottom = truncate(bottom);
  if (t < list_top) return t - list_top;
  if (t + row_height > list_bottom) return t + row_height - list_bottom;
  return 0;
}

void t_s_list::scroll_rows(float dy) {
  for (e_engine::t_s_font_text* row : rows) {
    e_engine::offset_glyph_quads(row->base_quads, 0, static_cast<int>(row->base_quads.size()), 0.0f, dy);
    e_engine::offset_glyph_quads(row->quads, 0, static_cast<int>(row->quads.size()), 0.0f, dy);
  }
}

void t_s_list::select_row(int row) {
  if (row < 0 || static_cast<size_t>(row) >= rows.size()) return;
  selected_row = row;
  const int s = get_scroll_for_row(row);
  if (s != 0) scroll_rows(static_cast<float>(-s));
}

// [SECTION] rows

int t_s_list::find_row(std::wstring_view text) const {
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i]->text == text) return static_cast<int>(i);
  }
  return -1;
}

void t_s_list::add_row(std::wstring_view text) {
  if (text.empty() || !font) return;
  auto* row = new e_engine::t_s_font_text();
  row->font = font;
  ++font->ref_count;
  const float x = local_quad.x1;
  const float width = local_quad.x3 - local_quad.x1;
  const float top =
      rows.empty() ? local_quad.y1 : row_top(static_cast<int>(rows.size()) - 1) + static_cast<float>(row_height);
  const std::wstring copy(text);
  row->layout(copy.c_str(), x, top, width, static_cast<float>(row_height));
  row->align_horizontal(0, x, width);
  row->transform_glyphs(transform);
  rows.push_back(row);
  select_row(static_cast<int>(rows.size()) - 1);
}

void t_s_list::clear_rows() {
  for (e_engine::t_s_font_text* row : rows) {
    release_font_reference(application, row->font);
    delete row;
  }
  rows.clear();
  selected_row = -1;
  hover_row = -1;
}

std::wstring t_s_list::selected_text() const {
  if (selected_row < 0 || static_cast<size_t>(selected_row) >= rows.size()) return {};
  return rows[static_cast<size_t>(selected_row)]->text;
}

void t_s_list::select_text(std::wstring_view text) {
  const int row = find_row(text);
  if (row < 0) return;
  selected_row = row;
  scroll_rows(static_cast<float>(-get_scroll_for_row(row)));
}

void t_s_list::scroll_up(float step) {
  if (rows.empty()) return;
  const int s = get_scroll_for_row(0);
  if (s < 0) scroll_rows(std::min(step, static_cast<float>(-s)));
}

void t_s_list::scroll_down(float step) {
  if (rows.empty()) return;
  const int s = get_scroll_for_row(static_cast<int>(rows.size()) - 1);
  if (s > 0) scroll_rows(-std::min(step, static_cast<float>(s)));
}

}  // namespace e_gui
