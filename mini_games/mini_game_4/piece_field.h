// The inlay's board (mini_game_4::s_piece_field, "field_inlay"): one cell per
// grid key, taken from the level records, drawn with the board's image (one
// triangle, flipped for cells pointing down); covered cells jump out and fall
// off the scene. Records belong to the game; the board points into them.
#pragma once

#include <map>

#include "engine_library/widgets/sprite.h"

namespace mini_game_4 {

class s_mini_game_4;
struct s_cell_record;

inline constexpr int type_piece_field = 20;
// A falling cell is gone once below this y.
inline constexpr float k_fall_end_y = 650.0f;

// Cell states.
enum : int { cell_gone = 0, cell_on_board = 1, cell_falling = 2 };

struct s_cell {
  s_cell_record* record = nullptr;
  float x = 0.0f, y = 0.0f;    // falling position
  float vx = 0.0f, vy = 0.0f;  // per 10 ms step
  float ax = 0.0f, ay = 0.0f;
  int state = cell_on_board;
};

class s_piece_field : public e_gui::t_s_sprite {
 public:
  s_piece_field();
  ~s_piece_field() override;

  // [overrides] The node's on_built, then 10001 to the game (which hands it the cells).
  void on_built() override;
  // Cells on the board, then falling ones, in key order; nothing without an image.
  void draw() override;
  // The node's step, then one fall step; the last cell gone wins the game.
  void step(int dt_ms) override;

  // The map from every record, in file order (a later key replaces an earlier one).
  void take_cells(s_cell_record* records, size_t count);
  // The cell in state 1 whose triangle holds the point (file coordinates):
  // keys k + 1, k - 1, k + 38, k - 38, k of the point's key, in that order.
  s_cell* cell_at(float x, float y);

  // [fields]
  std::map<int, s_cell> cells;
  s_mini_game_4* game = nullptr;  // set when the game takes it
};

s_piece_field* as_piece_field(e_gui::t_s_obj* node);

}  // namespace mini_game_4
