// The figure template and the target hole: loading, registration with the
// game and the hole's global. Neither moves itself; the game places and draws
// the template for each figure.
#include "mini_games/mini_game_8/jump_parts.h"

#include "game_shell/scenes/game_events.h"

namespace mini_game_8 {

s_dyrka* g_dyrka = nullptr;

s_jump_type::s_jump_type() : e_gui::t_s_sprite(type_jump_type) {}

s_jump_type* as_jump_type(e_gui::t_s_obj* node) {
  return node != nullptr && node->type_code == type_jump_type ? dynamic_cast<s_jump_type*>(node) : nullptr;
}

void s_jump_type::load(const s_xml_node& attributes) {
  e_gui::t_s_sprite::load(attributes);
  float centre[2] = {0.0f, 0.0f};
  fit_rect_to_cell(centre);
  current_frame.quad = local_quad;
  pivot[0] = 0.0f;
  pivot[1] = 0.0f;
  visible = 0;
}

void s_jump_type::on_built() {
  e_gui::t_s_obj::on_built();
  if (parent != nullptr) parent->on_child_event(game_event_item_1, this);
}

s_dyrka::s_dyrka() : e_gui::t_s_sprite(e_gui::type_sprite) {}

s_dyrka::~s_dyrka() {
  if (g_dyrka == this) g_dyrka = nullptr;
}

void s_dyrka::on_built() { g_dyrka = this; }

}  // namespace mini_game_8
