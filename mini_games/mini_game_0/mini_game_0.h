// mini_game_0::s_mini_game_0 ("puzzle_game"): the jigsaw. Its pieces are
// dragged with the left button and snap into their target quads when every
// corner is dropped within 10 pixels of its target; the game is won when no
// loose piece remains. Draws its pieces itself (placed ones first); the pieces
// are its children and belong to the GUI tree.
#pragma once

#include "game_shell/scenes/game_basis.h"

namespace mini_game_0 {

class s_piece_0;

class s_mini_game_0 : public s_game_basis {
 public:
  // Loads the three sounds (effects) when the application has a sound manager.
  s_mini_game_0();
  // Clears g_current_game when it names this game.
  ~s_mini_game_0() override;

  // [overrides, in slot order] load is the base form.
  // Publishes the game, runs the base on_built and hides every piece.
  void on_built() override;
  // The base's particles and fade, then the placed pieces, then the loose ones.
  void draw_after_children() override;
  void on_mouse_move(float point[2]) override;
  // Left button: picks the piece under the point. 1 in every case.
  int on_mouse_down(float point[2], int button) override;
  // Any button: drops the dragged piece. 1 in every case.
  int on_mouse_up(float point[2], int button) override;
  void on_activated(int opened) override;

  // The loose piece under the point, the last child first; null when none.
  s_piece_0* piece_at(float x, float y);

  // [fields, in order]
  s_piece_0* dragged = nullptr;
  float drag_offset[2] = {0.0f, 0.0f};  // pivot - pointer when picked up
  s_piece_0* hovered = nullptr;

 protected:
  // Plays one of the game's effects by file name, not looped. The one place
  // the game's sounds leave it.
  virtual void play_effect(const char* sound_name);

 private:
  // Glow on for the piece now under the point, off for the one before.
  void update_hover(float point[2]);
  // The pointers name pieces that are still children of this game (a script
  // may have deleted one); a stale one is forgotten.
  void forget_stale_pieces();
  bool any_loose_piece();
};

// The game that built last and still lives, or null.
extern s_mini_game_0* g_current_game;

// Registers "puzzle_game" and "puzzle_piece" with the game shell's type
// factory (idempotent).
void register_game_tags();

}  // namespace mini_game_0
