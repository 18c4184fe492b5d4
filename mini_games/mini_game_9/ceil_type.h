// mini_game_9::s_ceil_type ("ceil_type"): one kind of pipe piece, a sprite
// with four doors and a water image. Hidden: the pipe game draws it once for
// every cell of its kind. Owns one count of the water image.
#pragma once

#include <cstdint>

#include "engine_library/widgets/sprite.h"

namespace mini_game_9 {

// The piece type's type code (the sprite's is 3).
inline constexpr int type_ceil_type = 28;

class s_ceil_type : public e_gui::t_s_sprite {
 public:
  s_ceil_type();

  // [overrides] The sprite's keys, "door" (left, top, right, bottom; missing:
  // all closed) and "img_water"; then the local quad becomes one sheet cell
  // centred on (0, 0) and the node is hidden.
  void load(const s_xml_node& attributes) override;
  // The node's on_built, then 10001 to the game (registration).
  void on_built() override;
  // The water image by name, then the sprite's release.
  void release() override;

  // [fields, in order]
  uint8_t doors[4] = {0, 0, 0, 0};
  e_engine::s_texture* water = nullptr;  // null: the piece shows no water
};

// The type, or null when node is not one.
s_ceil_type* as_ceil_type(e_gui::t_s_obj* node);

}  // namespace mini_game_9
