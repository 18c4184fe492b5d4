// tile_board::s_board: the board engine the rockets and wires games share: a
// grid of square tiles with open sides ("doors") that the player turns, the
// search for chains that join the top row to the bottom row, the one-second
// burn of a connected chain, the columns closing up and the refill from the
// top. The games add what stands above and below the columns. Owns only its
// cell records; the element sprites belong to the GUI tree.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine_library/widgets/sprite.h"
#include "game_shell/scenes/game_basis.h"

namespace tile_board {

// Door sides, also the order of the four door bytes.
enum : int { side_left = 0, side_up = 1, side_right = 2, side_down = 3 };
// Cell states.
enum : int { cell_empty = 0, cell_falling = 1, cell_resting = 2 };

// [elements] A sprite built from the scene file that the game draws itself:
// one sheet cell centred on (0, 0), hidden at once, reporting to its game
// from on_built with its private code.
class s_element : public e_gui::t_s_sprite {
 public:
  s_element(int type_code, int report_code);
  void load(const s_xml_node& attributes) override;
  void on_built() override;
  // Height of one sheet cell: the image's height over its rows (at least 1).
  float cell_height() const;

  int report_code;
};

// A tile type: its image, its doors as drawn unturned and its weight in the draw.
class s_tile_type : public s_element {
 public:
  explicit s_tile_type(int type_code);
  // The element's keys, then "door" (left, up, right, down; closed where the
  // text gives no value) and "prob".
  void load(const s_xml_node& attributes) override;

  uint8_t doors[4] = {0, 0, 0, 0};  // non-zero: open
  float prob = 0.25f;
};

// One cell of the grid (index col + row * cols). Every field but col, row, x
// and y belongs to the tile lying there and moves with it.
struct s_cell {
  s_tile_type* type = nullptr;
  int32_t state = cell_resting;
  int32_t turns = 0;  // quarter turns clockwise from the type's doors
  int32_t col = 0;
  int32_t row = 0;
  int32_t visit = 0;  // id of the search that reached it, 0 none
  float x = 0.0f;     // centre, logical pixels
  float y = 0.0f;
  float speed = 0.0f;  // fall speed, pixels per 10 ms step
  float angle = 0.0f;  // drawn angle, radians
  float target_angle = 0.0f;
  int32_t alpha = 255;  // 0..255 while fading in
  uint8_t doors[4] = {0, 0, 0, 0};  // as turned
  float burn_time = 1.0f;   // seconds
  float burn_left = 0.0f;   // seconds left before a connected tile burns
  float burn_step = 0.01f;  // seconds per 10 ms step
  int32_t connected = 0;    // id of the connecting search, 0 none
};

// The canonical angle of k quarter turns (k * pi / 2).
float turn_angle(int turns);
// The type's doors turned k quarter turns clockwise: k = 1 gives (D, L, U, R).
void turned_doors(const uint8_t doors[4], int turns, uint8_t out[4]);
// The weighted draw over the types in order: u in [0, 1), the first whose
// weight exceeds what is left of u; the last when the weights run out.
s_tile_type* pick_type(const std::vector<s_tile_type*>& types, float u);

class s_board : public s_game_basis {
 public:
  // Clears nothing global: each game's destructor clears its own pointer.
  ~s_board() override;

  // [overrides] The scene keys, then "col", "row", "v_g", "h_g", "x_off", "y_off".
  void load(const s_xml_node& attributes) override;
  // The base on_built, then the deal (or the refusal of a board without its elements).
  void on_built() override;
  // The tiles, the game's pieces, then the base (particles and fade).
  void draw_after_children() override;
  // The base step, then tiles, burning, refill and the game's pieces.
  void step(int dt_ms) override;
  // Left button only (any other: 1); 1 when a resting tile was turned.
  int on_mouse_down(float point[2], int button) override;
  // The base form first, then the board's codes (10001 types, 10002 search).
  void on_child_event(int code, e_gui::t_s_obj* sender) override;
  void on_activated(int opened) override;

  // [board operations, also the tests' entry points]
  // Null outside the grid.
  s_cell* cell(int col, int row);
  // A click's turn of a resting tile: a quarter turn clockwise, then the search.
  void turn(s_cell& c);
  // For every column, a flood from its top tile; marks, keeps or clears chains.
  void search();
  // true once the board was dealt (its elements were all there).
  bool dealt() const { return m_dealt; }

  // [fields, in order]
  std::vector<s_tile_type*> tile_types;  // by 10001, in registration order
  int32_t cols = 1;
  int32_t rows = 1;
  float v_g = 0.0f;    // between row centres
  float h_g = 0.0f;    // between column centres
  float x_off = 0.0f;  // centre x of column 0
  float y_off = 0.0f;  // centre y of row 0 (the top row)
  std::vector<s_cell> cells;
  std::vector<s_cell*> path;  // cells reached by the current flood
  int32_t top_hits = 0;
  int32_t bottom_hits = 0;
  int32_t new_cells = 0;

 protected:
  // [the game's part] What the board lacks to be dealt ("a tile type", ...),
  // or null when it has everything.
  virtual const char* missing_element() const;
  // Readable name of the game for log lines ("rockets").
  virtual const char* game_title() const = 0;
  // Sizes and places what stands above and below the columns.
  virtual void deal_columns() = 0;
  // A top-row tile with its up door open burns in that column.
  virtual void on_top_burn(int column) = 0;
  // The tile at c burnt (before the column closes up).
  virtual void on_tile_burnt(const s_cell& c);
  // After the burning pass; any: at least one tile burnt.
  virtual void after_burning(bool any);
  // Before the search of a click's turn (the turn itself is done).
  virtual void on_turn_started();
  // After the click's turn and its search.
  virtual void on_turn_done();
  // A flood reached both the top and the bottom row.
  virtual void on_chain_found();
  // Steps the pieces above the columns and tests the win.
  virtual void step_columns() = 0;
  virtual void draw_columns() = 0;
  // Plays one of the game's sounds by file name, not looped; tests listen here.
  virtual void play_effect(const char* sound_name);
  // Loads the sounds (effects) when the application has a sound manager.
  void load_effects(std::initializer_list<const char*> names);
  // Places the sprite at (x, y) turned by -angle, brings its frame up to date
  // and draws it with the given alpha scale (255 full), then hides it again.
  void draw_element(e_gui::t_s_sprite* sprite, float x, float y, float angle, int alpha);
  // Places the sprite and computes its frame quad without drawing it.
  void place_element(e_gui::t_s_sprite* sprite, float x, float y, float angle);
  // Sends 10002 through the element to this game (the search runs).
  void report_search(e_gui::t_s_obj* element);

 private:
  void deal();
  void random_turn(s_cell& c);
  void tile_step(s_cell& c);
  void burn();
  void refill();
  void spawn(int col, int row);
  void flood(s_cell* c, int side, int id);
  bool m_dealt = false;
  bool m_refused = false;
};

}  // namespace tile_board
