// mini_game_4::s_mini_game_4 ("inlay_game"): the inlay puzzle. A board of
// triangular cells from a binary level file, a conveyor bringing pieces made
// of triangles; the player picks a piece, turns it with the right button and
// drops it where every triangle lies on a free cell of its orientation: the
// cells jump out and fall. Misfits burn on the eraser. Won when every cell
// has fallen away. Board, templates, conveyor and glow belong to the GUI
// tree and register with the game; the game owns the level records. Each
// element has at most one game, the nearest inlay above it, and only that
// game holds it: taking an element takes it from any game that had it.
#pragma once

#include <string>
#include <vector>

#include "game_shell/scenes/game_basis.h"
#include "mini_games/mini_game_4/level_file.h"

namespace e_gui {
class t_s_sprite;
class t_s_text;
}  // namespace e_gui

namespace mini_game_4 {

class s_elevator;
class s_figure;
class s_fire;
class s_piece_field;
struct s_cell;
struct s_piece;

// Tutorial states.
enum : int { tutorial_waiting = 0, tutorial_showing = 1, tutorial_ended = 2 };

class s_mini_game_4 : public s_game_basis {
 public:
  s_mini_game_4();
  // Clears g_current_game only when it names this game; tells its elements.
  ~s_mini_game_4() override;

  // [overrides, in slot order]
  // The scene base's keys, then "name_lev" (read at once), "rc_eraser",
  // "offsetX", "offsetY"; the offsets then move every record.
  void load(const s_xml_node& attributes) override;
  // Publishes the game, the base on_built, binds and hides the tutorial.
  void on_built() override;
  // The held piece again on top (and its glow over the eraser), then the base.
  void draw_after_children() override;
  // The base step, then the tutorial arrow's bob.
  void step(int dt_ms) override;
  void on_mouse_move(float point[2]) override;
  // Left: pick, drop or burn; right: turn the held piece. 1.
  int on_mouse_down(float point[2], int button) override;
  int on_mouse_up(float point[2], int button) override;
  // The base form, then 10001 (board), 10002 (template), 10003 (conveyor)
  // from an element this is the nearest inlay of, and 10004 (a spawn
  // request) from its own conveyor.
  void on_child_event(int code, e_gui::t_s_obj* sender) override;
  void on_activated(int opened) override;

  // [play]
  // One piece chosen by the weights onto the conveyor; null when none.
  s_piece* spawn();
  // The drop of the held piece at the point: true when it fitted.
  bool drop(float point[2]);
  void end_tutorial();
  // In the eraser rectangle, edges included.
  bool on_eraser(float x, float y) const;

  // [elements] take: the element becomes this game's (leaving any other
  // game it had, and replacing the board, conveyor or glow held before).
  // forget: an element of this game leaves it, from its destructor or when
  // another game takes it; what the game lent it goes back (the board's
  // cells point into the records, the conveyor's pieces belong to the
  // templates). Nothing else of the element is touched.
  void take(s_piece_field* field);
  void take(s_figure* figure);
  void take(s_elevator* elevator);
  void take(s_fire* fire);
  void forget(s_piece_field* field);
  void forget(s_figure* figure);
  void forget(s_elevator* elevator);
  void forget(s_fire* fire);

  // [fields, in order]
  s_piece* held = nullptr;
  int remaining = 0;  // cells not yet covered
  int total = 0;      // cells at the start
  s_level_file level;  // header, records (owned)
  s_piece_field* board = nullptr;
  std::vector<s_figure*> figures;  // in registration order
  s_elevator* conveyor = nullptr;
  std::vector<s_cell*> selected;  // while a drop is tested
  float offset_x = 0.0f;
  float offset_y = 0.0f;
  float eraser[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // left, top, right, bottom
  e_gui::t_s_sprite* tut_plate = nullptr;
  e_gui::t_s_sprite* tut_arrow = nullptr;
  e_gui::t_s_text* tut_text = nullptr;
  float bob_duration = 10.0f;  // seconds
  float bob_remaining = 0.0f;
  float bob_step = 0.01f;  // seconds per 10 ms step
  int tutorial = tutorial_waiting;
  s_fire* glow = nullptr;

 private:
  void start_tutorial();
  void start_effects(int occasion, float cx, float cy);
  void update_weights();
};

// The inlay that built last and still lives, or null.
extern s_mini_game_4* g_current_game;

s_mini_game_4* as_inlay(e_gui::t_s_obj* node);
// The first inlay among the node's ancestors, or null: the game its elements belong to.
s_mini_game_4* nearest_inlay(const e_gui::t_s_obj* node);

// "inlay_game", "field_inlay", "figure_inlay", "conveer_inlay", "fire_inlay"; idempotent.
void register_game_tags();

}  // namespace mini_game_4
