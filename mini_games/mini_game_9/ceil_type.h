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

  // [placing] The sprite centred on (x, y) of the game's space at the scale:
  // transform, colour and frame quad brought up to date.
  void place(float x, float y, float scale);
  // Placed at the origin for this frame (the colour is then the frame's);
  // look_version rises when anything a placed quad depends on besides the
  // place and the scale has changed since the last call (the game's
  // transform, the frame's turn, pivot, corner offsets, the local quad). A
  // playing animation may change the frame at any placement: it always rises.
  void refresh_look();

  // [fields, in order]
  uint8_t doors[4] = {0, 0, 0, 0};
  e_engine::s_texture* water = nullptr;  // null: the piece shows no water
  uint32_t look_version = 0;

 private:
  static constexpr int k_look_size = 30;
  float look[k_look_size] = {};
  bool look_taken = false;
};

// The type, or null when node is not one.
s_ceil_type* as_ceil_type(e_gui::t_s_obj* node);

}  // namespace mini_game_9
