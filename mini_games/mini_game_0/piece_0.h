// mini_game_0::s_piece_0 ("puzzle_piece"): one jigsaw piece, a one-cell sprite
// with its target quad, its drag and placed state and its hover glow. The game
// draws it (the tree walk never does: it is kept hidden) and moves it; the
// piece owns its image reference, nothing else.
#pragma once

#include <cstdint>

#include "engine_library/maths/corner_quad.h"
#include "engine_library/widgets/sprite.h"

namespace mini_game_0 {

// The piece's type code (not the sprite's 3): the game finds its pieces by it.
inline constexpr int type_piece = 16;
// The glow's full strength: 16 steps of 10 ms to fade fully in or out.
inline constexpr int k_glow_full = 16;

class s_piece_0 : public e_gui::t_s_sprite {
 public:
  s_piece_0();

  // [overrides, in slot order]
  // The sprite's keys and the common attributes, then "rect_must", moved by
  // "offset_x" and "offset_y". Without a readable "rect_must" the target is
  // all zeros (the piece then fits only a quad at the origin).
  void load(const s_xml_node& attributes) override;
  // Shadow (loose), the piece, then the drag highlight or the hover glow, in
  // the colour of the game it lies in. Leaves the renderer colour at that colour.
  void draw() override;
  // The node's step, then the glow one level toward glow_on.
  void step(int dt_ms) override;
  // Only a loose piece, and only where its texel is opaque.
  bool hit_test_xy(float x, float y) override;

  // [fields, in order]
  s_corner_quad rect_must{};  // the target quad, corners in the order of "rect"
  int32_t dragging = 0;       // 1 while the piece is dragged
  int32_t loose = 1;          // 1 until placed
  int32_t glow_level = 0;     // 0..k_glow_full
  int32_t glow_on = 0;        // 1 while the piece is the hovered piece

 private:
  // The sheet cell over quad in the renderer's current blend and colour:
  // pixel-snapped unless an animation plays or the smooth flag is set.
  void draw_on(const s_corner_quad& quad);
};

// The piece, or null when node is not one.
s_piece_0* as_piece(e_gui::t_s_obj* node);

}  // namespace mini_game_0
