// mini_game_9::s_mini_game ("trubo_game"): the pipe game. A grid of pipe
// pieces that the player swaps two at a time; when the countdown runs out (or
// the start button cuts it short) water runs from the start cell and must
// leave the exit cell through its bottom door. A failed run pauses, shrinks
// the pieces, shuffles them anew and grows them back. The cells are records of
// the game, drawn with their piece type's sprite; types and button are children.
#pragma once

#include <cstdint>
#include <vector>

#include "engine_library/maths/countdown.h"
#include "game_shell/scenes/game_basis.h"

namespace e_gui {
class t_s_progress;
}  // namespace e_gui
namespace e_engine {
struct s_glyph_quad;
}  // namespace e_engine

namespace mini_game_9 {

class s_ceil_type;
class s_my_button;

// [directions] of the water: where it moves next.
enum : int { dir_right = 0, dir_down = 1, dir_left = 2, dir_up = 3 };
// [doors] index of each side in a door array.
enum : int { door_left = 0, door_top = 1, door_right = 2, door_bottom = 3 };
// [cell states]
enum : int { cell_moving = 1, cell_resting = 2 };
// [reset phases]
enum : int { reset_waiting = 0, reset_shrinking = 1, reset_growing = 2 };

// One grid place. Kept by value in the game's list, so an index names a grid
// place for good: a swap exchanges two records, never what an index means.
struct s_cell {
  s_ceil_type* type = nullptr;
  int state = cell_resting;
  int col = 0;
  int row = 0;
  int selected = 0;
  s_countdown blink{0.2f, 0.0f, 0.01f};  // seconds; one pulse of the highlight
  int fading_down = 0;
  float highlight = 0.0f;  // alpha 0..255 of the additive second pass
  int entered = 0;         // water has entered the cell
  s_countdown water{0.5f, 0.0f, 0.01f};  // seconds the water takes to cross it
  int direction = -1;                     // -1 while dry
  float x = 0.0f;  // logical pixels, the piece's centre
  float y = 0.0f;
  float target_x = 0.0f;
  float target_y = 0.0f;
  float scale = 1.0f;
  uint8_t doors[4] = {0, 0, 0, 0};  // left, top, right, bottom; travel with the type
  // The piece's screen quad as last placed and what it was placed from: drawn
  // again as it is while type, place, scale and the type's look are unchanged.
  s_corner_quad quad{};
  s_ceil_type* quad_type = nullptr;
  uint32_t quad_look = 0;
  float quad_x = 0.0f;
  float quad_y = 0.0f;
  float quad_scale = 0.0f;
};

class s_mini_game : public s_game_basis {
 public:
  // Loads the three sounds (effects) when the application has a sound manager.
  s_mini_game();
  // Clears g_current_game when it names this game.
  ~s_mini_game() override;

  // [overrides of the node]
  // The base keys, then "col", "row" (1..32), spacings, offsets, "b" and "e".
  void load(const s_xml_node& attributes) override;
  // Publishes the game, checks the board, deals and starts the countdown.
  void on_built() override;
  void draw_after_children() override;
  void step(int dt_ms) override;
  void on_mouse_move(float point[2]) override;
  int on_mouse_down(float point[2], int button) override;
  // The base first (the level hears every code); then 10001 registers a type
  // and 10002 fails the attempt.
  void on_child_event(int code, e_gui::t_s_obj* sender) override;
  void on_activated(int opened) override;

  // [grid] The cell at column c, row r; null outside the grid (and on a
  // refused board, which has no cells).
  s_cell* cell(int c, int r);
  // The cell's index in the list, or -1.
  int index_of(const s_cell* c) const;
  // False when the board lacks its types, its button or its "b"/"e" inside
  // the grid: it then deals nothing, takes no clicks and never wins.
  bool is_playable() const { return playable; }

  // [fields, in order]
  std::vector<s_ceil_type*> types;  // in registration order
  int type_count = 0;
  int col = 1;
  int row = 1;
  float v_g = 0.0f;  // row spacing
  float h_g = 0.0f;  // column spacing
  float x_off = 0.0f;
  float y_off = 0.0f;
  int start_cell[2] = {-1, -1};  // "b": column, row
  int exit_cell[2] = {-1, -1};   // "e": column, row
  // Indices of the source and exit cells while water runs, else -1. Indices,
  // not record addresses: a dry exit swapped away still leaves the exit where "e" says.
  int source = -1;
  int exit = -1;
  std::vector<s_cell> cells;  // col x row, index col + row x col
  std::vector<s_cell*> draw_order;  // the cells by type, rebuilt each draw (kept for its capacity)
  std::vector<s_ceil_type*> draw_types;        // the cells' types in drawing order (kept likewise)
  std::vector<s_corner_quad> draw_quads;       // one type's pieces of a pass (kept likewise)
  std::vector<e_engine::s_glyph_quad> draw_wet;  // one type's wet parts of a pass (kept likewise)
  std::vector<size_t> draw_runs;  // where each type's cells start in draw_order, and its end (kept likewise)
  std::vector<int> draw_groups;     // each cell's place in draw_types, -1 without a type (kept likewise)
  std::vector<size_t> draw_filled;  // cells placed so far per type while sorting (kept likewise)
  int selection_a = -1;       // indices, or -1
  int selection_b = -1;
  s_countdown water_timer{90.0f, 0.0f, 0.01f};  // seconds before the water starts
  s_countdown reset{0.0f, 0.0f, 0.01f};
  int reset_phase = reset_waiting;
  e_gui::t_s_progress* progress = nullptr;  // first direct child of the progress type
  s_my_button* start_button = nullptr;      // the board's own start button

 protected:
  // The one place the game's sounds leave it; tests count them.
  virtual void play_effect(const char* sound_name, bool loop);
  virtual void stop_effect(const char* sound_name);

 private:
  void deal();
  void reshuffle();
  // Refused when the cell already has a direction or has been entered.
  bool fill(s_cell& c, int direction);
  void step_cell(s_cell& c);
  // Water leaving c through `side` into neighbour n, which takes it through
  // `n_side` and moves on with `direction`. Fails the attempt when c has the
  // door and n is missing (edge=true) or refuses.
  void branch(s_cell& c, int side, s_cell* n, int n_side, int direction);
  void fail_attempt();
  void start_reset();
  // A swap under way (or arrived, records not yet exchanged) ends at once:
  // both pieces at their targets, resting, their records exchanged. Then the
  // selection is empty. Every path that empties the selection goes through it.
  void finish_pending_swap();
  void exchange_records(int a, int b);
  // A and B both resting after their move: records exchanged, pair emptied.
  void exchange_landed_pair();
  // The cell's screen quad: the one kept in the record while it still holds,
  // else the type placed on the cell anew.
  const s_corner_quad& quad_of(s_cell& c);
  // The cell's wet part over its quad; false when it shows none.
  bool wet_part(s_cell& c, e_engine::s_glyph_quad& out);
  // The cells of draw_order[begin, end) (one type): wet parts, pieces, glows.
  void draw_water(size_t begin, size_t end);
  void draw_pieces(size_t begin, size_t end);
  void draw_glow(s_cell& c);
  void draw_cell(s_cell& c);
  // draw_order by type (types in registration order, cells in index order).
  void sort_draw_order();
  // The resting cell under the point, as the player sees it; -1 when none.
  int cell_at(float point[2]);
  // The type's frame placed on the cell, its render state brought up to date.
  void place_type(const s_cell& c);

  bool playable = false;
  bool has_b = false;
  bool has_e = false;
};

// The game that built last and still lives, or null.
extern s_mini_game* g_current_game;

// The tag factory: "trubo_game", "ceil_type", "trubo_button"; null for any
// other tag.
e_gui::t_s_obj* create_object(const char* tag);
// Registers the three tags and the factory with the game shell (idempotent).
void register_game_tags();

}  // namespace mini_game_9
