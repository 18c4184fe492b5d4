// mini_game_8::s_jump_board ("jumper_board"): the springboard of the jumping
// game. Three parts of its own (down, middle, up), drawn in that order instead
// of its image; follows the pointer's x within x_min..x_max and bounces when a
// figure lands. The parts are embedded sprites, not nodes of the tree.
#pragma once

#include "engine_library/widgets/sprite.h"

namespace mini_game_8 {

inline constexpr int type_jump_board = 26;

class s_jump_board : public e_gui::t_s_sprite {
 public:
  s_jump_board();
  ~s_jump_board() override;

  // [overrides] The sprite keys, then "img_down", "img_midlle", "img_up",
  // "rect_down", "rect_midlle", "rect_up" (the up part 4 lower), "x_min", "x_max".
  void load(const s_xml_node& attributes) override;
  // The node's and the parts' on_built, then game_event_item_2 to the parent.
  void on_built() override;
  // The three parts; not its own image.
  void draw() override;
  // The plain node step, then the bounce.
  void step(int dt_ms) override;
  // The parts' textures, then the sprite's release.
  void release() override;
  // Follows the pointer's x, clamped to x_min..x_max.
  void on_mouse_move(float point[2]) override;

  // Starts a bounce (phase 0, progress 0).
  void start_bounce();
  // The y of the local quad's top-left corner.
  float top() const { return local_quad.y1; }

  // [fields, in order]
  e_gui::t_s_sprite down;
  e_gui::t_s_sprite middle;
  e_gui::t_s_sprite up;
  float x_min = 0.0f;
  float x_max = 750.0f;
  bool bouncing = false;
  // Absolute scene y of the middle's and the up part's top edges during a
  // bounce: the parts are laid out for 388..398 and 385..395.
  float middle_top_y = 0.0f;
  float up_top_y = 0.0f;
  int phase = 0;
  float progress = 0.0f;
};

// The board, or null when node is not one.
s_jump_board* as_jump_board(e_gui::t_s_obj* node);

}  // namespace mini_game_8
