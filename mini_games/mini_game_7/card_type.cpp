// The card face: loading (face texture kept apart, the quad centred on the
// origin), registration with its game, and releasing its own texture. The game
// sets the sprite's texture, scale and translation while drawing.
#include "mini_games/mini_game_7/card_type.h"

#include "game_shell/scenes/game_events.h"

namespace mini_game_7 {

s_card_type::s_card_type() : e_gui::t_s_sprite(type_card_face) {}

s_card_type* as_card_face(e_gui::t_s_obj* node) {
  return node != nullptr && node->type_code == type_card_face ? dynamic_cast<s_card_type*>(node) : nullptr;
}

void s_card_type::load(const s_xml_node& attributes) {
  e_gui::t_s_sprite::load(attributes);
  face_texture = texture;
  // The game places every card by its frame translation: the face is centred
  // on the origin and the pivot stays there.
  float centre[2] = {0.0f, 0.0f};
  fit_rect_to_cell(centre);
  pivot[0] = 0.0f;
  pivot[1] = 0.0f;
  current_frame.quad = local_quad;
  visible = 0;
}

void s_card_type::on_built() {
  e_gui::t_s_obj::on_built();
  if (parent != nullptr) parent->on_child_event(game_event_item_1, this);
}

void s_card_type::release() {
  // The game may have left the card back on the sprite: the back belongs to it.
  texture = face_texture;
  face_texture = nullptr;
  e_gui::t_s_sprite::release();
}

}  // namespace mini_game_7
