// e_gui::t_s_button: the state machine driven by the mouse and the focus, the
// cross-fade between state images and the label. Reports clicks to its parent
// through on_child_event; never changes the tree itself.
#include "engine_library/widgets/button.h"

#include <string>

#include "engine_library/app.h"
#include "engine_library/formats/text_table.h"
#include "engine_library/formats/xml_reader.h"
#include "engine_library/render/graph.h"
#include "engine_library/widgets/font.h"

namespace e_gui {

namespace {

// Sheet columns (1-based) of disabled, normal, hover and pressed, by the
// sheet's column count.
void columns_for_sheet(int sheet_columns, int out[4]) {
  // Each table gives the 1-based column for disabled, normal, hover and pressed in that order. A
  // 3-column sheet gives disabled and normal column 1, hover 2 and pressed 3. Any other count,
  // including 1 or 5, shows column 1 for every state.
  static constexpr int k_two[4] = {1, 1, 2, 2};
  static constexpr int k_three[4] = {1, 1, 2, 3};
  static constexpr int k_four[4] = {1, 2, 3, 4};
  static constexpr int k_other[4] = {1, 1, 1, 1};
  const int* table = sheet_columns == 2 ? k_two : sheet_columns == 3 ? k_three : sheet_columns == 4 ? k_four : k_other;
  for (int i = 0; i < 4; ++i) out[i] = table[i];
}

}  // namespace

t_s_button::t_s_button() : t_s_sprite(type_button) {}

t_s_button::~t_s_button() = default;

int t_s_button::column_of_state(int s) const {
  // A state outside 0..3 would index past state_columns, so it falls back to column 1.
  if (s < 0 || s > 3) return 1;
  return state_columns[s];
}

void t_s_button::move_label(float d) {
  // Both the layout copy and the drawn copy shift by d in x and y, so the offset shows at once and
  // is not lost when the glyphs are transformed again.
  offset_glyph_quads(base_quads, 0, static_cast<int>(base_quads.size()), d, d);
  offset_glyph_quads(quads, 0, static_cast<int>(quads.size()), d, d);
}

void t_s_button::set_state(int new_state) {
  // Only crossing into or out of pressed moves the label, so a press and its release add +1 then
  // -1, a net 0.
  if (new_state == button_state_pressed && button_state != button_state_pressed) {
    move_label(1.0f);
  } else if (new_state != button_state_pressed && button_state == button_state_pressed) {
    move_label(-1.0f);
  }
  if (new_state != button_state) {
    // Taken before button_state changes, so it records the image being left; draw layers it under
    // the new one.
    previous_column = column_of_state(button_state);
    // While the node is not in the shown state, cross_fade is left alone; step keeps it at 255
    // there anyway.
    if (fade_state == fade_state_shown) cross_fade = 0;
  }
  button_state = new_state;
}

void t_s_button::load(const s_xml_node& attributes) {
  t_s_sprite::load(attributes);
  // The node's own column count, not what another node left on the shared texture.
  columns_for_sheet(texture != nullptr ? columns : 1, state_columns);
  // A fresh load starts with no cross-fade, so the first draw shows only the current state's
  // image.
  if (texture != nullptr) cross_fade = 255;

  // Without the application there is no font cache or text table, so the button keeps no label.
  if (application == nullptr) return;
  if (attributes.has_attribute("font") && application->font_cache != nullptr) {
    const std::string font_name(attributes.attribute("font"));
    font = application->font_cache->find_font(font_name.c_str());
    // This reference is returned in release through the font cache, by name.
    if (font != nullptr) ++font->ref_count;
  }
  const wchar_t* label = nullptr;
  if (attributes.has_attribute("key_text") && application->text_table != nullptr) {
    const std::string key(attributes.attribute("key_text"));
    label = application->text_table->find(key.c_str());
  }
  // A missing font or text key leaves the glyphs empty, and draw then skips the label.
  if (font != nullptr && label != nullptr) {
    const float x = local_quad.x1;
    const float y = local_quad.y1;
    const float width = local_quad.x3 - local_quad.x1;
    // y0 is the bottom and y1 the top of the local quad, so top 10 and bottom 40 give a height of
    // 30.
    const float height = local_quad.y0 - local_quad.y1;
    layout(label, x, y, width, height);
    align_horizontal(0, x, width);
    align_vertical(0, y, height);
    // The drawn quads start as the layout, so the label can be drawn before the first
    // update_render_state.
    quads = base_quads;
  }
}

void t_s_button::release() {
  t_s_sprite::release();
  if (font != nullptr && application != nullptr && application->font_cache != nullptr) {
    // The name is copied first, because release_font may delete the font that holds it.
    const std::string font_name = font->name;
    application->font_cache->release_font(font_name.c_str());
  }
  // The pointer is cleared even when no cache was reachable, so a second release does nothing.
  font = nullptr;
}

void t_s_button::update_render_state() {
  t_s_sprite::update_render_state();
  transform_glyphs(transform);
}

void t_s_button::step(int dt_ms) {
  t_s_sprite::step(dt_ms);
  // A hidden button keeps its cross_fade value until it is visible again.
  if (!is_visible_in_tree(this)) return;
  if (fade_state == fade_state_shown) {
    // 0, 15, ..., 240, 255: full after 17 steps.
    cross_fade = cross_fade + 15 >= 255 ? 255 : cross_fade + 15;
  } else {
    // Outside the shown state there is no cross-fade, and the current image is fully opaque.
    cross_fade = 255;
  }
}

void t_s_button::draw() {
  e_engine::s_graph* graph = g_graph;
  if (graph == nullptr) return;
  // colour[3] is scaled for the top layer only and is restored from this value afterwards.
  const uint8_t alpha = colour[3];
  if (texture != nullptr) {
    set_sprite_blend(graph, blend_mode);
    const bool parent_still = parent == nullptr || parent->state == e_engine::anim_state_stopped;
    // The previous image is drawn at the node's full alpha. The current one goes over it at alpha
    // * cross_fade / 255, so alpha 200 and cross_fade 60 give 47.
    if (cross_fade < 255 && (!fade_only_when_parent_still || parent_still)) {
      draw_cell(static_cast<float>(previous_column), current_frame.row);
      colour[3] = static_cast<uint8_t>(alpha * cross_fade / 255);
    }
    draw_cell(static_cast<float>(column_of_state(button_state)), current_frame.row);
    colour[3] = alpha;
  }
  if (font != nullptr && !glyphs.empty()) {
    // The label knows only the first three blend modes.
    if (blend_mode >= sprite_blend_alpha && blend_mode <= sprite_blend_multiply) set_sprite_blend(graph, blend_mode);
    // This is read after colour[3] is restored, so the label uses the node's own alpha.
    graph->colour = colour_word();
    draw_glyphs(*graph);
  }
}

void t_s_button::on_mouse_move(float point[2]) {
  if (button_state == button_state_disabled) return;
  // Leaving the button drops it to normal even while it is pressed, so a release outside sends no
  // click.
  if (!hit_test(point)) {
    set_state(button_state_normal);
  } else if (button_state != button_state_pressed) {
    set_state(button_state_hover);
  }
}

int t_s_button::on_mouse_down(float point[2], int button) {
  // The node's own animation: a button still playing its screen's create
  // animation cannot be pressed.
  if (button_state == button_state_hover && button == mouse_left && state == e_engine::anim_state_stopped &&
      hit_test(point)) {
    set_state(button_state_pressed);
    return 1;
  }
  return 0;
}

int t_s_button::on_mouse_up(float[2], int button) {
  if (button != mouse_left || button_state != button_state_pressed) return 0;
  set_state(button_state_hover);
  // The state is already hover when the parent handles the click.
  if (parent != nullptr) parent->on_child_event(gui_event_click, this);
  return 1;
}

void t_s_button::on_focus_gained() {
  // Disabled buttons ignore focus changes and stay disabled.
  if (button_state != button_state_disabled) set_state(button_state_hover);
}

void t_s_button::on_focus_lost() {
  if (button_state != button_state_disabled) set_state(button_state_normal);
}

// The focus is held while the button is pressed.
int t_s_button::can_release_focus() { return button_state != button_state_pressed ? 1 : 0; }

int t_s_button::can_take_focus() { return 1; }

}  // namespace e_gui
