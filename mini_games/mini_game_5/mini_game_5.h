// mini_game_5::s_mini_game ("plate_game"): a panel scene, a picture with
// buttons that a level opens over its scene and that closes itself as soon as
// any of its buttons reports a click. Not modal (the scene below keeps its
// input) and saved with the level's tree; no win of its own. Its buttons are
// ordinary widgets of the tree; the game only tracks the one under the pointer.
#pragma once

#include "game_shell/scenes/game_basis.h"

namespace mini_game_5 {

class s_mini_game : public s_game_basis {
 public:
  // Unlike the base: not modal, and written into the saved game.
  s_mini_game();
  ~s_mini_game() override;

  // [overrides of the node]
  // The topmost button under the point becomes the hovered one (unless the
  // current one refuses to let go); then the focused child gets the move.
  void on_mouse_move(float point[2]) override;
  // The hovered button first, then the focused child; 0 when neither takes it.
  int on_mouse_down(float point[2], int button) override;
  int on_mouse_up(float point[2], int button) override;
  // A click from any child closes the game; every other code stops here, so
  // the level script hears only the plate's own opening and closing.
  void on_child_event(int code, e_gui::t_s_obj* sender) override;

  // [overrides of the scene base]
  void on_activated(int opened) override;
  void on_child_won(s_game_basis* child) override;
  // The hovered button loses its focus look first (it stays the hovered one).
  void activate(int open) override;

  // [fields, in order] A direct child with the button type code, or null.
  e_gui::t_s_obj* hovered = nullptr;

 private:
  // The topmost direct child button whose hit test takes the point, or null.
  e_gui::t_s_obj* button_at(float point[2]);
  // A script may delete a button: a pointer that no longer names a direct
  // child is forgotten.
  void forget_stale_hovered();
};

// Registers "plate_game" with the game shell's type factory (idempotent).
void register_game_tags();

}  // namespace mini_game_5
