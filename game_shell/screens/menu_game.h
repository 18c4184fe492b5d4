// s_menu_game ("game_options_menu"): the in-game options over the level screen
// (continue, replay, save and exit, options). Its leave action runs when the
// GUI manager releases the closed screen, once the level screen is current
// again; never from the destructor, which runs when nothing may be switched.
#pragma once

#include "engine_library/gui/menu.h"

class s_menu_game : public e_gui::t_s_menu {
 public:
  enum : int { leave_none = 0, leave_save_exit = 1, leave_replay = 2 };

  s_menu_game();
  ~s_menu_game() override;

  // [overrides]
  // Esc goes back to the level; every key up is taken.
  int on_key_up(int key) override;
  void on_child_event(int code, e_gui::t_s_obj* sender) override;
  // The hand-over to the level screen, then the leave action.
  void release() override;

  // [fields]
  int leave_mode = leave_none;
};
