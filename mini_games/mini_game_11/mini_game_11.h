// mini_game_11::s_mini_game ("collect_game"): the collect game, a sorting toy.
// Its cells' balls are born one per step at a fixed point, fly into the field
// and wander there; the player drags one with the left button and drops it on
// its own cell, which swallows it (the record is then born again). It has no
// end of its own: it never sets its won latch and reads no scene-base key, so
// the level's script decides when it closes. Cells belong to the GUI tree.
#pragma once

#include <vector>

#include "game_shell/scenes/game_basis.h"

namespace e_gui {
class t_s_obj;
}  // namespace e_gui

namespace mini_game_11 {

class s_ceil;
struct s_ball;

class s_mini_game : public s_game_basis {
 public:
  s_mini_game();
  // Clears g_current_game only when it names this game: a replayed level
  // builds its new scene while the old one still lives.
  ~s_mini_game() override;

  // [overrides, in slot order]
  // Only "rc_field" (four numbers, exactly three commas); without a readable
  // one the field is the zero rectangle. No scene-base key is read.
  void load(const s_xml_node& attributes) override;
  // Publishes the game, runs the base on_built and hides the cells (the game
  // draws them).
  void on_built() override;
  // The cells, every ball in its cell's colour, the held ball once more on
  // top, then the base's particles and fade.
  void draw_after_children() override;
  // The base step, then at most one birth.
  void step(int dt_ms) override;
  void on_mouse_move(float point[2]) override;
  // Left button: lets a held ball go, else grabs the topmost ball under the
  // point. 1 for every button.
  int on_mouse_down(float point[2], int button) override;
  // Left button with a ball held: absorbed on its own cell, else let go. 1.
  int on_mouse_up(float point[2], int button) override;
  // The base form, then 10001 registers the sender as a cell.
  void on_child_event(int code, e_gui::t_s_obj* sender) override;
  void on_activated(int opened) override;

  // [fields, in order]
  std::vector<s_ceil*> cells;  // in registration order
  float field_rect[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // left, top, right, bottom
  s_ball* held = nullptr;  // points into a cell's records (never resized after load)

 private:
  // The first cell (in order) with a ball sheet and a free record gets a ball.
  void birth();
  s_ball* ball_at(float x, float y);
  void grab(s_ball& ball, float point[2]);
  void let_go(s_ball& ball);
  void absorb(s_ball& ball);
  // The cell with an image under the point, the last first; null when none.
  s_ceil* cell_at(float x, float y);
};

// The collect game that built last and still lives, or null.
extern s_mini_game* g_current_game;

// "collect_game" and "collect_ceil"; null for any other tag.
e_gui::t_s_obj* create_object(const char* tag);

// Registers create_object with the game shell's type factory (idempotent).
void register_game_tags();

}  // namespace mini_game_11
