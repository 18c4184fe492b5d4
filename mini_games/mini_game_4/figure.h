// The inlay's piece templates (mini_game_4::s_figure, "figure_inlay": an image
// and a shape of grid triangles read from "line_N" texts) and the pieces in
// play, each an instance of a template that owns it. Points are the game's
// logical pixels, y down; angles radians.
#pragma once

#include <memory>
#include <vector>

#include "engine_library/widgets/sprite.h"
#include "mini_games/mini_game_4/triangle.h"

namespace mini_game_4 {

class s_figure;
class s_mini_game_4;

// Piece states.
enum : int {
  piece_inactive = 0,  // neither drawn nor moved
  piece_on_conveyor = 1,
  piece_held = 2,
  piece_fading = 3,
};

// One piece in play: its own copy of the template's shape, moved and turned.
struct s_piece {
  int state = piece_inactive;
  float angle = 0.0f;         // drawn angle, follows target_angle by 0.1 a step
  float target_angle = 0.0f;  // -pi/3 per turn
  std::vector<s_triangle> triangles;
  float x = 0.0f;  // centre: where the template's image centre is drawn
  float y = 0.0f;
  int alpha = 255;
  s_figure* figure = nullptr;

  bool contains(float px, float py) const;
  void move_to(float px, float py);
  void move_by(float dx, float dy);
  // 60 degrees: clockwise on the screen (y down), as the drawing shows it.
  void turn();
  // The angle's approach and the fade (51 steps from 255).
  void step();
};

class s_figure : public e_gui::t_s_sprite {
 public:
  s_figure();
  // Tells its game to forget it and its pieces.
  ~s_figure() override;

  // [overrides] The sprite's keys, "center", "bound", "probS", "probE",
  // "line_1", "line_2", ...; then the quad becomes one sheet cell centred on
  // (0, 0) and the position (0, 0).
  void load(const s_xml_node& attributes) override;
  // The node's on_built, then 10002 to the game.
  void on_built() override;
  // Every piece not inactive, in list order (not the template itself).
  void draw() override;
  // Every piece's step; nothing else.
  void step(int dt_ms) override;

  // A new inactive piece at the centre, appended to the list.
  s_piece* new_instance();
  // One piece as the template draws it, with this blend mode; alpha below 0
  // keeps the frame colour's alpha (and a fading piece's own).
  void draw_instance(const s_piece& piece, int blend, int alpha);

  // [fields, in order]
  float centre[2] = {0.0f, 0.0f};  // the shape point the image centre stands for
  float bound = 0.0f;              // half the piece's extent along the conveyor
  float prob_s = 0.0f;
  float prob_e = 0.0f;
  float weight = 0.0f;
  std::vector<s_triangle> shape;
  std::vector<std::unique_ptr<s_piece>> instances;
  s_mini_game_4* game = nullptr;  // set when the game takes it
};

s_figure* as_figure(e_gui::t_s_obj* node);

}  // namespace mini_game_4
