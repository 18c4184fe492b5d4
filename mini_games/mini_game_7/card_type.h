// mini_game_7::s_card_type ("card_type"): one card face of the card game. A
// hidden sprite the game draws once per card that shows it; it keeps its face
// texture apart, because the game puts the card back on the sprite while
// drawing a face-down card. Registers with its parent game when built.
#pragma once

#include "engine_library/widgets/sprite.h"

namespace mini_game_7 {

inline constexpr int type_card_face = 25;

class s_card_type : public e_gui::t_s_sprite {
 public:
  s_card_type();

  // [overrides] The sprite keys; then the face texture is kept apart, the
  // quad becomes one sheet cell centred on (0, 0) and the node is hidden.
  void load(const s_xml_node& attributes) override;
  // The node's on_built, then game_event_item_1 to the parent.
  void on_built() override;
  // Puts its own face back on the sprite first, so the right texture is released.
  void release() override;

  // [fields, in order]
  e_engine::s_texture* face_texture = nullptr;
  int pair_id = 0;  // its place in registration order
};

// The face, or null when node is not one.
s_card_type* as_card_face(e_gui::t_s_obj* node);

}  // namespace mini_game_7
